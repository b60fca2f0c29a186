#include "tests/reconciliation/reconciliationtest.h"

#include "messages/statement/ed211.h"
#include "reconciliation/analysisabstract.h"
#include "reconciliation/docindex.h"

#include <QtTest>

#include <memory>

class TestAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void treeReconcilesToExpectedLog();
};

namespace {

// The statement of the fixture tree, as the index holds it after a scan.
CED211 *indexedStatement()
{
    CDocMap *statements = docIndex.mapFor(QStringLiteral("ED211"));
    return statements->isEmpty() ? nullptr : dynamic_cast<CED211 *>(statements->first()->document);
}

} // namespace

void TestAnalysis::init()
{
    CAnalysis::clearAll();
    repository.maxFileSize = kMaxFileSize;
}

void TestAnalysis::treeReconcilesToExpectedLog()
{
    CScratchTree tree;
    CAnalysisAbstract analysis;
    CAnalysisOutput output(analysis);
    analysis.scan();
    std::unique_ptr<CED211> statement(dynamic_cast<CED211 *>(indexedStatement()->clone()));
    QVERIFY(statement);
    output.log.clear();

    analysis.setStatement(statement.get());
    const CAnalysisCounts counts = analysis.exec();

    const QString broken = tree.path(QStringLiteral("sent/ED_20240415_000107.xml"));
    const QString log = normalisedLog(output.log, {{readerReason(broken), QStringLiteral("<reason>")},
                                                   {tree.path(), QStringLiteral("<tree>")}});
    QFile expected(fixturePath(QStringLiteral("tree.log")));
    if (!expected.open(QIODevice::ReadOnly))
        qWarning().noquote() << log << "\n" << readerReason(broken);
    QCOMPARE(log, QString::fromUtf8(expected.readAll()));
    QCOMPARE(counts.operations, 15);
    QCOMPARE(counts.errors, 9);
    QCOMPARE(output.counts.text(), QStringLiteral("Результаты выверки: всего: 15, ошибок: 9"));
    QVERIFY(output.time.text().startsWith(QStringLiteral("Выполнено: ")));
}

QTEST_MAIN(TestAnalysis)
#include "tst_analysis.moc"
