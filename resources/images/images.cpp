#include "resources/images/images.h"

#include <QtGlobal>

// The resource lives in a static library, so it is registered by hand.
static int registerOnce()
{
    Q_INIT_RESOURCE(images);
    return 0;
}

void registerImages()
{
    static const int registered = registerOnce();
    Q_UNUSED(registered)
}
