/*
 * Fills the lists of ED331 and ED378 from scripts: append stores a renamed copy of the item, and
 * clear deletes every item.
 */
#include "scripting/decorators_besp.h"

void CED331Wrapper::append(CED331 *o, CBICInfo *value)
{
    o->PURBICInfo.append(namedCopy(value, QStringLiteral("PURBICInfo")));
}

void CED331Wrapper::clear(CED331 *o)
{
    o->PURBICInfo.deleteAll();
}

void CED378Wrapper::append(CED378 *o, CLimitInfo *value)
{
    o->LimitInfo.append(namedCopy(value, QStringLiteral("LimitInfo")));
}

void CED378Wrapper::clear(CED378 *o)
{
    o->LimitInfo.deleteAll();
}
