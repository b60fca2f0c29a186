#pragma once

// A payment order that takes a block of memory of its own each time it is
// written, so that a test can make memory run out in the middle of its
// save: AllocFailure::failAfter(1, sizeof(CWriteBlock)), with
// tests/support/allocfailure.h in the test's source.

#include "messages/payment/ed101.h"

#include <memory>

struct CWriteBlock
{
    char bytes[4099];
};

class CHungryED101 : public CED101
{
public:
    bool writeXml(QXmlStreamWriter *writer, const QString &ns) override
    {
        block.reset(new CWriteBlock);
        return CED101::writeXml(writer, ns);
    }

private:
    std::unique_ptr<CWriteBlock> block;
};
