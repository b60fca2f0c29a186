// The decorators live in the header; this source puts it in the build.
#include "scripting/decorators_payment.h"
