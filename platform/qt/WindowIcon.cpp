// The program's icon read from its resources, as PNG and only in the sizes a window uses.
#include "WindowIcon.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace qt {

namespace {

// Qt's X11 backend puts no size above this into the window's icon property; larger images
// would be decoded at every start for nothing.
constexpr int kLargestWindowIcon = 128;

// The sizes of the program's icon built into it under :/icons (none in builds without it), read
// as PNG: QIcon::addFile would first offer each file to every image-format plugin installed.
}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  QDirIterator it(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QImageReader reader(it.next(), "png");
    reader.setAutoDetectImageFormat(false);
    if (reader.size().width() > kLargestWindowIcon) {
      continue;  // the header alone tells the size
    }
    const QImage image = reader.read();
    if (!image.isNull()) {
      icon.addPixmap(QPixmap::fromImage(image));
    }
  }
  return icon;
}

}  // namespace qt
