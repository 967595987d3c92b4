// Before any library starts: caches pointed at a folder they can write. Private to platform/qt.
#pragma once

namespace qt {

// When the home folder the GL driver's shader cache or fontconfig's cache would use cannot be
// written (a read-only or missing home), XDG_CACHE_HOME names a private folder in the runtime
// folder, or in the temporary folder when there is none, so that only the first start compiles
// the shaders and scans the fonts. A usable home is left as it is.
void KeepCachesWritable();

}  // namespace qt
