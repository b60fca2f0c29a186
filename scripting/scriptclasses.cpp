#include "scripting/scriptclasses.h"

#include "scripting/decorators_elements.h"
#include "scripting/decorators_packets.h"
#include "scripting/decorators_payment.h"
#include "scripting/decorators_service.h"

const CScriptClassTable &scriptClasses()
{
    // One row per class: SCRIPT_BASE for a base that slots only name,
    // SCRIPT_CLASS for a class with its decorator.
    static const CScriptClassTable table = {
        // Message base classes
        SCRIPT_CLASS(CED),
        SCRIPT_CLASS(CESIDWithPartInfo),
        SCRIPT_CLASS(CEPDFinOrg),
        // Packets
        SCRIPT_CLASS(CPacketEPD),
        SCRIPT_CLASS(CPacketESID),
        SCRIPT_CLASS(CPacketESIDWithEPDInfo),
        // Payment messages
        SCRIPT_CLASS(CED101),
        SCRIPT_CLASS(CED103),
        SCRIPT_CLASS(CED104),
        SCRIPT_CLASS(CED105),
        SCRIPT_CLASS(CED107),
        SCRIPT_CLASS(CED108),
        SCRIPT_CLASS(CED110),
        SCRIPT_CLASS(CED111),
        SCRIPT_CLASS(CED113),
        SCRIPT_CLASS(CED114),
        // Control, status, information and statement messages
        SCRIPT_CLASS(CED201),
        SCRIPT_CLASS(CED206),
        SCRIPT_CLASS(CED209),
        SCRIPT_CLASS(CED210),
        SCRIPT_CLASS(CED222),
        // Element classes
        SCRIPT_CLASS(CEDRefID),
        SCRIPT_CLASS(CAccDocRefID),
        SCRIPT_CLASS(CPartInfo),
        SCRIPT_CLASS(CBICInfo),
        SCRIPT_CLASS(CLimitInfo),
        SCRIPT_CLASS(CBankRU),
        SCRIPT_CLASS(CCustomerRU),
        SCRIPT_CLASS(CDepartmentalInfo),
        SCRIPT_CLASS(CSumWithUnlimit),
        SCRIPT_CLASS(CShortPayeeInfo),
        SCRIPT_CLASS(CPartialPayt),
        SCRIPT_CLASS(CCustomerRUBrf),
        SCRIPT_CLASS(CInitialAccDoc),
        SCRIPT_CLASS(CCustomerMemoOrder),
        SCRIPT_CLASS(CFinOrg),
        SCRIPT_CLASS(CFinOrgRU),
        SCRIPT_CLASS(CRelatedDocRefID),
        SCRIPT_CLASS(CED108CustomerInfo),
        SCRIPT_CLASS(CCTTDepartmentalInfo),
        SCRIPT_CLASS(CCreditTransferTransactionInfo),
        // Bases that slots take as the object, and packet items that
        // scripts cannot make
        SCRIPT_BASE(CESID),
        SCRIPT_BASE(CEPDComplete),
        SCRIPT_BASE(CED211),
        SCRIPT_BASE(CED217),
        SCRIPT_BASE(CED221),
    };
    return table;
}
