#include "messages/payment/payment.h"

#include "model/fields.h"

namespace {

using Self = CDepartmentalInfo;
const CFieldRef<Self> kDepartmentalFields[] = {
    NODE_FIELD(Field::DrawerStatus, DrawerStatus),
    NODE_FIELD(Field::CBC, CBC),
    NODE_FIELD(Field::OKATO, OKATO),
    NODE_FIELD(Field::PaytReason, PaytReason),
    NODE_FIELD(Field::TaxPeriod, TaxPeriod),
    NODE_FIELD(Field::DocNo, DocNo),
    NODE_FIELD(Field::DocDate, DocDate),
    NODE_FIELD(Field::TaxPaytKind, TaxPaytKind),
};

} // namespace

QString *departmentalField(CDepartmentalInfo &info, int id)
{
    return findField(info, id, kDepartmentalFields);
}
