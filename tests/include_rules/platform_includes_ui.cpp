// Must not build: the platform layer is the leaf, and a file compiled as part of it cannot
// see the widget layer's headers. The include_rules test builds this and expects the
// compiler to say it can't find the header.
#include "ui/application.h"
