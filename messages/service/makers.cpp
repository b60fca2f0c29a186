#include "model/factory.h"

#include "messages/service/ed201.h"
#include "messages/service/ed202.h"
#include "messages/service/ed203.h"
#include "messages/service/ed204.h"
#include "messages/service/ed205.h"
#include "messages/service/ed207.h"
#include "messages/service/ed208.h"
#include "messages/service/ed213.h"
#include "messages/service/ed214.h"
#include "messages/service/ed215.h"
#include "messages/service/ed218.h"
#include "messages/service/ed219.h"
#include "messages/service/ed220.h"
#include "messages/service/ed275.h"

const CMakerList &serviceMakers()
{
    static const CMakerList list = {
        {"ED201", &makeNode<CED201>},
        {"ED202", &makeNode<CED202>},
        {"ED203", &makeNode<CED203>},
        {"ED204", &makeNode<CED204>},
        {"ED205", &makeNode<CED205>},
        {"ED207", &makeNode<CED207>},
        {"ED208", &makeNode<CED208>},
        {"ED213", &makeNode<CED213>},
        {"ED214", &makeNode<CED214>},
        {"ED215", &makeNode<CED215>},
        {"ED218", &makeNode<CED218>},
        {"ED219", &makeNode<CED219>},
        {"ED220", &makeNode<CED220>},
        {"ED275", &makeNode<CED275>},
    };
    return list;
}
