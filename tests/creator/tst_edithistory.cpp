// The designer's edit history: undo and redo walks, the redo branch, the saved state that the
// modified mark follows, and the limits that keep its memory bounded.
#include "creator/edithistory.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

QByteArray state(char c, int size = 64)
{
    return QByteArray(size, c);
}

// Bytes that do not compress, so that the budget is reached by the states' real sizes.
QByteArray noise(int size, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(rng.bounded(256));
    return bytes;
}

} // namespace

class TestEditHistory : public QObject
{
    Q_OBJECT
private slots:
    void undoAndRedoWalkTheStates();
    void newEditDropsTheRedoBranch();
    void editThatChangesNothingIsNoStep();
    void modifiedFollowsTheSavedState_data();
    void modifiedFollowsTheSavedState();
    void gestureGoesOnInItsStep_data();
    void gestureGoesOnInItsStep();
    void savedStateIsKept();
    void stepLimitDropsTheOldest();
    void budgetDropsTheOldestButNeverTheCurrent();
};

void TestEditHistory::undoAndRedoWalkTheStates()
{
    EditHistory history;
    history.reset(state('a'), true);
    QVERIFY(!history.canUndo() && !history.canRedo());
    QVERIFY(history.undo().isEmpty());
    QVERIFY(history.record(state('b'), "move"));
    QVERIFY(history.record(state('c'), "align"));
    QCOMPARE(history.undoLabel(), QStringLiteral("align"));
    QCOMPARE(history.undo(), state('b'));
    QCOMPARE(history.undoLabel(), QStringLiteral("move"));
    QCOMPARE(history.redoLabel(), QStringLiteral("align"));
    QCOMPARE(history.undo(), state('a'));
    QVERIFY(!history.canUndo());
    QVERIFY(history.undo().isEmpty());
    QCOMPARE(history.current(), state('a'));
    QCOMPARE(history.redo(), state('b'));
    QCOMPARE(history.redo(), state('c'));
    QVERIFY(!history.canRedo());
    QVERIFY(history.redo().isEmpty());
    QCOMPARE(history.current(), state('c'));
}

void TestEditHistory::newEditDropsTheRedoBranch()
{
    EditHistory history;
    history.reset(state('a'), true);
    history.record(state('b'), "b");
    history.record(state('c'), "c");
    history.undo();
    history.undo();
    QVERIFY(history.record(state('d'), "d"));
    QCOMPARE(history.count(), 2);
    QVERIFY(!history.canRedo());
    QCOMPARE(history.undo(), state('a'));
    QCOMPARE(history.redo(), state('d'));
}

void TestEditHistory::editThatChangesNothingIsNoStep()
{
    EditHistory history;
    history.reset(state('a'), true);
    QVERIFY(!history.record(state('a'), "nothing"));
    QCOMPARE(history.count(), 1);
    QVERIFY(!history.isModified());
    history.record(state('b'), "b");
    history.undo();
    // Back at a; an edit that leaves it as it is keeps the way forward open.
    QVERIFY(!history.record(state('a'), "nothing"));
    QVERIFY(history.canRedo());
}

void TestEditHistory::modifiedFollowsTheSavedState_data()
{
    QTest::addColumn<bool>("startSaved");
    QTest::addColumn<QString>("script"); // r: record a new state, u: undo, d: redo, s: save
    QTest::addColumn<QString>("modified"); // the mark after each step, 1 or 0
    QTest::newRow("opened project") << true << "rudus" << "10100";
    QTest::newRow("new project") << false << "rsud" << "1010";
    QTest::newRow("saved, then undone past it") << true << "rrsuu" << "11011";
    QTest::newRow("saved state lost with the redo branch") << true << "rsurud" << "101111";
    QTest::newRow("undo to saved after a lost branch") << true << "rurr" << "1011";
}

void TestEditHistory::modifiedFollowsTheSavedState()
{
    QFETCH(bool, startSaved);
    QFETCH(QString, script);
    QFETCH(QString, modified);
    EditHistory history;
    history.reset(state('@'), startSaved);
    QCOMPARE(history.isModified(), !startSaved);
    char next = 'a';
    for (int i = 0; i < script.size(); ++i) {
        switch (script.at(i).toLatin1()) {
        case 'r':
            QVERIFY(history.record(state(next++), "edit"));
            break;
        case 'u':
            QVERIFY(history.canUndo());
            history.undo();
            break;
        case 'd':
            QVERIFY(history.canRedo());
            history.redo();
            break;
        case 's':
            history.markSaved();
            break;
        }
        QVERIFY2(history.isModified() == (modified.at(i) == QLatin1Char('1')),
                 qPrintable(QStringLiteral("after step %1 of %2").arg(i + 1).arg(script)));
    }
}

void TestEditHistory::gestureGoesOnInItsStep_data()
{
    QTest::addColumn<bool>("savedDuringGesture");
    QTest::addColumn<bool>("undoBeforeGesture");
    QTest::addColumn<int>("stepsAfter"); // states held once the gesture is over
    QTest::addColumn<char>("undoneTo");  // the state one undo after the gesture shows
    // a and b recorded; then a gesture records c, d and e, all but its first with merge.
    QTest::newRow("goes on in its own step") << false << false << 3 << 'b';
    // Saved after c: the saved state stays as it was saved, the rest is a step of its own.
    QTest::newRow("saved step is not changed") << true << false << 4 << 'c';
    // After an undo even the first state asks to merge: it starts a new branch instead of
    // changing the older state in use.
    QTest::newRow("not into an older state") << false << true << 3 << 'b';
}

void TestEditHistory::gestureGoesOnInItsStep()
{
    QFETCH(bool, savedDuringGesture);
    QFETCH(bool, undoBeforeGesture);
    QFETCH(int, stepsAfter);
    QFETCH(char, undoneTo);
    EditHistory history;
    history.reset(state('a'), true);
    QVERIFY(history.record(state('b'), "b"));
    if (undoBeforeGesture) {
        history.record(state('x'), "x");
        history.undo();
    }
    QVERIFY(history.record(state('c'), "drag", undoBeforeGesture));
    if (savedDuringGesture)
        history.markSaved();
    QVERIFY(history.record(state('d'), "drag", true));
    QVERIFY(history.record(state('e'), "drag", true));
    QCOMPARE(history.count(), stepsAfter);
    QCOMPARE(history.current(), state('e'));
    QVERIFY(!history.canRedo());
    QCOMPARE(history.undo(), state(undoneTo));
}

void TestEditHistory::savedStateIsKept()
{
    EditHistory history;
    history.reset(state('a'), false);
    QVERIFY(history.savedState().isEmpty());
    history.record(state('b'), "b");
    history.markSaved();
    QCOMPARE(history.savedState(), state('b'));
    history.record(state('c'), "c");
    QCOMPARE(history.savedState(), state('b'));
    history.undo();
    history.undo();
    QCOMPARE(history.savedState(), state('b'));
    // A gesture that ends where it began leaves no step behind.
    history.redo();
    history.redo();
    QVERIFY(history.record(state('d'), "drag", true));
    QVERIFY(history.record(state('b'), "drag", true));
    QCOMPARE(history.count(), 2);
    QVERIFY(!history.isModified());
}

void TestEditHistory::stepLimitDropsTheOldest()
{
    EditHistory history(3);
    history.reset(state('a'), true);
    for (char c : {'b', 'c', 'd', 'e'})
        history.record(state(c), QString(QLatin1Char(c)));
    QCOMPARE(history.count(), 3);
    QCOMPARE(history.current(), state('e'));
    QCOMPARE(history.undo(), state('d'));
    QCOMPARE(history.undo(), state('c'));
    QVERIFY(!history.canUndo());
    // The saved state is gone: no reachable state counts as saved.
    QVERIFY(history.isModified());
}

void TestEditHistory::budgetDropsTheOldestButNeverTheCurrent()
{
    const int size = 10000;
    EditHistory history(1000, 3 * size + size / 2);
    history.reset(noise(size, 1), true);
    for (quint32 seed = 2; seed < 20; ++seed) {
        QVERIFY(history.record(noise(size, seed), "edit"));
        QVERIFY(history.memoryUsed() <= 3 * size + size / 2 + 64 * 3);
    }
    QVERIFY(history.count() >= 2 && history.count() <= 4);
    QCOMPARE(history.current(), noise(size, 19));
    QCOMPARE(history.undo(), noise(size, 18));

    // A single state larger than the whole budget is still kept, as the one in use.
    EditHistory tight(1000, 100);
    tight.reset(noise(size, 1), true);
    QVERIFY(tight.record(noise(size, 2), "big"));
    QCOMPARE(tight.count(), 1);
    QCOMPARE(tight.current(), noise(size, 2));
    QVERIFY(!tight.canUndo());
}

QTEST_GUILESS_MAIN(TestEditHistory)
#include "tst_edithistory.moc"
