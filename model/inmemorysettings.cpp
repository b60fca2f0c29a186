#include "model/inmemorysettings.h"

#include <QAtomicInteger>
#include <QHashFunctions>
#include <QResource>
#include <QtEndian>

namespace {

// The name of the one file of the resource, under its own root.
const QString kFileName = QStringLiteral("settings.ini");

template <class Number>
void append(QByteArray *bytes, Number number)
{
    char big[sizeof(Number)];
    qToBigEndian(number, big);
    bytes->append(big, sizeof big);
}

// Qt's compiled resource format, version 1: a header, the tree of nodes (a
// root folder holding one file, for any country and the C language), the
// names, each with its hash, and the data, each block after its size.
QByteArray resourceOf(const QByteArray &text)
{
    enum : quint16 { File = 0, Folder = 2, AnyCountry = 0, CLanguage = 1 };
    const quint32 headerSize = 20;
    QByteArray tree;
    append<quint32>(&tree, 0); // the root's name, never looked at
    append<quint16>(&tree, Folder);
    append<quint32>(&tree, 1); // children
    append<quint32>(&tree, 1); // the first child's node
    append<quint32>(&tree, 0); // its name
    append<quint16>(&tree, File);
    append<quint16>(&tree, AnyCountry);
    append<quint16>(&tree, CLanguage);
    append<quint32>(&tree, 0); // its data
    QByteArray names;
    append<quint16>(&names, quint16(kFileName.size()));
    append<quint32>(&names, qt_hash(kFileName));
    for (const QChar c : kFileName)
        append<quint16>(&names, c.unicode());
    QByteArray data;
    append<quint32>(&data, quint32(text.size()));
    data += text;
    QByteArray resource("qres");
    append<quint32>(&resource, 1);
    append<quint32>(&resource, headerSize);
    append<quint32>(&resource, headerSize + quint32(tree.size() + names.size()));
    append<quint32>(&resource, headerSize + quint32(tree.size()));
    return resource + tree + names + data;
}

const uchar *bytesOf(const QByteArray &resource)
{
    return reinterpret_cast<const uchar *>(resource.constData());
}

} // namespace

CInMemorySettings::CInMemorySettings(const QByteArray &text)
    : resource(resourceOf(text))
{
    static QAtomicInteger<quint64> serial;
    root = QStringLiteral("/pelmora-settings-%1").arg(++serial);
    lent = QResource::registerResource(bytesOf(resource), root);
    read = std::make_unique<const QSettings>(QLatin1Char(':') + root + QLatin1Char('/') + kFileName,
                                             QSettings::IniFormat);
}

CInMemorySettings::~CInMemorySettings()
{
    read.reset();
    if (lent)
        QResource::unregisterResource(bytesOf(resource), root);
}
