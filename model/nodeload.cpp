/*
 * Gives CNode's three load calls one path: a file or buffer is wrapped in a device and handed to
 * loadNode.
 */
#include "model/node.h"

#include "transport/ufebsreader.h"

#include <QBuffer>
#include <QFile>

bool CNode::load(QIODevice *device)
{
    return loadNode(this, device);
}

bool CNode::loadFromFile(const QString &fileName)
{
    QFile file(fileName);
    return load(&file);
}

bool CNode::loadFromBuffer(const QByteArray &buffer)
{
    QBuffer device;
    device.setData(buffer);
    return load(&device);
}
