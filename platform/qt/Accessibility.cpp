// The annotations of a form's client area over Qt's accessibility: a factory gives the client
// widget an interface that reports the annotated role, name and description, and a dialog's
// window the dialog role.
#include "platform/qt/FormWindow.h"
#include "platform/qt/QtState.h"

#include "platform/OleAcc.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QString>

namespace {

using ClientAnnotation = qt::QtState::Accessibility::ClientAnnotation;

QHash<const QWidget*, ClientAnnotation>& annotations() { return qt::state.a11y.annotations; }

const ClientAnnotation* annotationOf(const QWidget* client) {
  const auto* window = qobject_cast<const QMainWindow*>(client->parentWidget());
  if (window == nullptr || window->centralWidget() != client) {
    return nullptr;
  }
  const auto found = annotations().constFind(window);
  return found != annotations().constEnd() ? &*found : nullptr;
}

// Reads the annotation on every call: the client widget may be asked before and after a change.
class ClientAccessible : public QAccessibleWidget {
public:
  explicit ClientAccessible(QWidget* client) : QAccessibleWidget(client) {}

  [[nodiscard]] QAccessible::Role role() const override {
    const ClientAnnotation* a = annotationOf(widget());
    return a != nullptr ? a->role : QAccessibleWidget::role();
  }

  [[nodiscard]] QString text(QAccessible::Text t) const override {
    const ClientAnnotation* a = annotationOf(widget());
    if (a != nullptr && t == QAccessible::Name && !a->name.isEmpty()) {
      return a->name;
    }
    if (a != nullptr && t == QAccessible::Description && !a->description.isEmpty()) {
      return a->description;
    }
    return QAccessibleWidget::text(t);
  }
};

// Asked only while an assistive technology is listening. A dialog for the window manager is one
// for screen readers too.
QAccessibleInterface* formFactory(const QString& /*key*/, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) {
    return nullptr;
  }
  if (annotationOf(widget) != nullptr) {
    return new ClientAccessible(widget);
  }
  if (const auto* window = dynamic_cast<qt::FormWindow*>(widget);
      window != nullptr && Application.IsDialog(&window->form())) {
    return new QAccessibleWidget(widget, QAccessible::Dialog);
  }
  return nullptr;
}

// The annotation of hwnd's client area, made on first use; null for what cannot be annotated.
ClientAnnotation* annotate(HWND hwnd, LONG idObject, LONG idChild) {
  if (hwnd == nullptr || idObject != OBJID_CLIENT || idChild != CHILDID_SELF) {
    return nullptr;
  }
  if (!qt::state.a11y.factoryInstalled) {
    qt::state.a11y.factoryInstalled = true;
    QAccessible::installFactory(formFactory);
  }
  hwnd->form->Handle();
  qt::FormWindow* window = hwnd->form->impl().window.get();
  if (!annotations().contains(window)) {
    QObject::connect(window, &QObject::destroyed, [window] { annotations().remove(window); });
  }
  return &annotations()[window];
}

void notify(HWND hwnd, QAccessible::Event event) {
  if (!QAccessible::isActive()) {
    return;
  }
  QWidget* client = hwnd->form->impl().window->centralWidget();
  QAccessibleEvent changed(client, event);
  QAccessible::updateAccessibility(&changed);
}

QAccessible::Role roleFor(LONG role) {
  switch (role) {
  case ROLE_SYSTEM_GRAPHIC: return QAccessible::Graphic;
  default: return QAccessible::Client;
  }
}

}  // namespace

BOOL SetHwndProp(HWND hwnd, LONG idObject, LONG idChild, MSAAPROPID idProp, LONG value) {
  ClientAnnotation* a = annotate(hwnd, idObject, idChild);
  if (a == nullptr || idProp != PROPID_ACC_ROLE) {
    return FALSE;
  }
  a->role = roleFor(value);
  return TRUE;
}

BOOL SetHwndPropStr(HWND hwnd, LONG idObject, LONG idChild, MSAAPROPID idProp, const char* str) {
  ClientAnnotation* a = annotate(hwnd, idObject, idChild);
  if (a == nullptr || str == nullptr) {
    return FALSE;
  }
  const QString text = QString::fromUtf8(str);
  switch (idProp) {
  case PROPID_ACC_NAME:
    if (a->name != text) {
      a->name = text;
      notify(hwnd, QAccessible::NameChanged);
    }
    return TRUE;
  case PROPID_ACC_DESCRIPTION:
    if (a->description != text) {
      a->description = text;
      notify(hwnd, QAccessible::DescriptionChanged);
    }
    return TRUE;
  default: return FALSE;
  }
}
