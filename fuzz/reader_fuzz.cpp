// Reads any bytes as a message file, with and without unwrapping, and
// writes, prints and copies whatever comes out; what it writes must read
// back and write again to the same bytes. Then extracts the bytes as a
// signature envelope's object.

#include "model/node.h"
#include "transport/factory.h"
#include "transport/sigenvelope.h"
#include "transport/ufebsreader.h"

#include <QByteArray>
#include <QScopedPointer>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "%s\n%s\n", what, detail.constData());
    std::abort();
}

// A saved document reads back, and saves to the same bytes again. (A
// signature envelope without an object writes no element at all.)
void checkRoundTrip(CNode *node)
{
    QByteArray first;
    if (!node->saveToBuffer(&first))
        fault("a node that was read does not save", QByteArray());
    CUfebsReader reader(true);
    QByteArray input = first;
    if (reader.rootName(&input).isEmpty())
        return;
    QScopedPointer<CNode> again(reader.readData(&input, false));
    if (!again)
        fault("a saved document does not read back:", first + '\n' + reader.errorString().toUtf8());
    QByteArray second;
    if (!again->saveToBuffer(&second) || second != first)
        fault("a document read back saves differently:", first + "\n----\n" + second);
}

void exercise(CNode *node)
{
    if (!node)
        return;
    checkRoundTrip(node);
    node->printForm();
    QScopedPointer<CNode> copy(node->clone());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    installNodeServices();
    return 0;
}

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
