#include <QtTest>

class TestNode : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_GUILESS_MAIN(TestNode)
#include "tst_node.moc"
