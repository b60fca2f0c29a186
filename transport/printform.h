#pragma once

// Filling the envelope and packet print forms.

#include <QList>
#include <QString>

class CED;
class CSimpleRep;

// One placeholder of a print form and its value; align 0 left, 2 right.
struct CPrintValue
{
    QString key;
    QString value;
    int align = 0;
};

// Sets the values in order, each whole: a value longer than its
// placeholder widens the line instead of being cut.
void setWholeValues(CSimpleRep &report, const QList<CPrintValue> &values);

// "#1" (the node name) and the packet's identification and receiver.
QList<CPrintValue> packetIdentity(const CED &packet, const QString &receiver);

// A packet's print form: the header values, then the table row (template
// line row) once per item; with documents, each row also shows the item's
// document number, date and amount, and below it a line naming its Sum and
// its parts' total where they differ or cannot be counted. A packet
// without items prints one blank row.
QString printPacket(const QByteArray &form, const QList<CPrintValue> &header, int row,
                    const QList<CED *> &items, bool withDocuments);
