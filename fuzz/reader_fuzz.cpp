// Reads any bytes as a message file, with and without unwrapping, and
// writes, prints and copies whatever comes out; then extracts them as a
// signature envelope's object.

#include "model/node.h"
#include "transport/sigenvelope.h"
#include "transport/ufebsreader.h"

#include <QByteArray>
#include <QScopedPointer>

#include <cstddef>
#include <cstdint>

namespace {

void exercise(CNode *node)
{
    if (!node)
        return;
    QByteArray written;
    node->saveToBuffer(&written);
    node->printForm();
    QScopedPointer<CNode> copy(node->clone());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    CUfebsReader reader(true);
    for (bool unwrap : {false, true}) {
        QScopedPointer<CNode> node(reader.readData(&bytes, unwrap));
        exercise(node.data());
    }
    reader.rootName(&bytes);

    // The same bytes as the decoded object of a signature envelope: plain
    // XML or a length and a zlib stream.
    CSigEnvelope envelope;
    envelope.Object = bytes.toBase64();
    envelope.object();
    return 0;
}
