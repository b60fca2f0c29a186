/*
 * Builds the one table of model classes that scripts can see. Each row either pairs a class with
 * its decorator or marks a class as a base that decorator slots only name. The five decorator
 * headers are included so that every SCRIPT_CLASS row can refer to its decorator type. The table
 * has the CScriptClassTable type that ScriptBinding::registerClasses takes. It is built once and
 * shared by every caller.
 */
#include "scripting/scriptclasses.h"

#include "scripting/decorators_besp.h"
#include "scripting/decorators_elements.h"
#include "scripting/decorators_packets.h"
#include "scripting/decorators_payment.h"
#include "scripting/decorators_service.h"

// The table is a function-local static. C++11 builds it on the first call, once, even when threads
// race, and every later call gets the same object. A class reaches scripts only through a row
// here: a decorated class without a row is unseen. A base that a slot takes as its parameter needs
// its SCRIPT_BASE row for that slot to be usable. The grouping comments only sort rows by kind and
// carry no meaning for the table.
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
        SCRIPT_CLASS(CPacketEID),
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
        SCRIPT_CLASS(CED202),
        SCRIPT_CLASS(CED203),
        SCRIPT_CLASS(CED204),
        SCRIPT_CLASS(CED205),
        SCRIPT_CLASS(CED206),
        SCRIPT_CLASS(CED208),
        SCRIPT_CLASS(CED209),
        SCRIPT_CLASS(CED210),
        SCRIPT_CLASS(CED218),
        SCRIPT_CLASS(CED219),
        SCRIPT_CLASS(CED220),
        SCRIPT_CLASS(CED222),
        SCRIPT_CLASS(CED240),
        SCRIPT_CLASS(CED242),
        SCRIPT_CLASS(CED243),
        SCRIPT_CLASS(CED244),
        SCRIPT_CLASS(CED273),
        SCRIPT_CLASS(CED274),
        SCRIPT_CLASS(CED275),
        SCRIPT_CLASS(CED276),
        SCRIPT_CLASS(CED499),
        SCRIPT_CLASS(CED501),
        SCRIPT_CLASS(CED999),
        // BESP and RTGS service messages
        SCRIPT_CLASS(CED301),
        SCRIPT_CLASS(CED306),
        SCRIPT_CLASS(CED318),
        SCRIPT_CLASS(CED319),
        SCRIPT_CLASS(CED330),
        SCRIPT_CLASS(CED331),
        SCRIPT_CLASS(CED333),
        SCRIPT_CLASS(CED373),
        SCRIPT_CLASS(CED378),
        SCRIPT_CLASS(CED380),
        SCRIPT_CLASS(CED382),
        SCRIPT_CLASS(CED383),
        SCRIPT_CLASS(CED385),
        SCRIPT_CLASS(CED393),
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
        SCRIPT_CLASS(CEDQueryMask),
        SCRIPT_CLASS(CFieldInfo),
        SCRIPT_CLASS(CEDReestrInfo),
        SCRIPT_CLASS(CEDDefineRequestInfo),
        SCRIPT_CLASS(CEDDefineAnswerInfo),
        // Bases that slots take as the object, and packet items that
        // scripts cannot make
        SCRIPT_BASE(CESID),
        SCRIPT_BASE(CEPDComplete),
        SCRIPT_BASE(CED207),
        SCRIPT_BASE(CED211),
        SCRIPT_BASE(CED214),
        SCRIPT_BASE(CED215),
        SCRIPT_BASE(CED217),
        SCRIPT_BASE(CED221),
        SCRIPT_BASE(CED374),
    };
    // Returning a reference avoids copying the table. It stays valid for the rest of the program,
    // because the static lives until exit.
    return table;
}
