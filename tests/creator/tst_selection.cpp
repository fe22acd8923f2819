#include "creator/selection.h"

#include "pages/pageobjects.h"

#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include <memory>

using layoutrules::HandlePlace;

Q_DECLARE_METATYPE(layoutrules::HandlePlace)

// The selection frames on a real design widget: which components are selected and current,
// where the handles sit, and resizing by dragging them with the mouse.
class TestSelection : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void selectionAndCurrent();
    void framesArePooled();
    void deletedComponentLeavesSelection();
    void pageGoesAwayWithItsSelection_data();
    void pageGoesAwayWithItsSelection();
    void handlesFollowTheComponent();
    void handlesFollowAnAncestor();
    void handlesStayAboveTheComponent();
    void dragHandle_data();
    void dragHandle();
    void dragNearTheFarSideIsIgnored();
    void dragStopsAtTheMinimumSize();
    void handleColours();

private:
    QLabel *addComponent(const char *name, const QRect &geometry, QWidget *parent = nullptr);
    QList<WidgetHandle *> handles() const { return m_design->findChildren<WidgetHandle *>(); }
    int visibleHandles() const;
    void verifyHandlesAround(WidgetSelection *frame, const QRect &target);
    // The mouse through the window, as the platform delivers it, at points of the page.
    QPoint toWindow(QPoint pagePoint) const { return m_design->mapTo(m_window.get(), pagePoint); }
    void press(QPoint pagePoint);
    void moveTo(QPoint pagePoint);
    void release(QPoint pagePoint);
    static QPoint centreOf(WidgetHandle *handle) { return handle->geometry().center(); }
    static void saveImage(const QImage &image, const QString &name);

    std::unique_ptr<QWidget> m_window;
    QWidget *m_design = nullptr;
    Selection *m_selection = nullptr;
};

void TestSelection::init()
{
    m_window.reset(new QWidget);
    m_window->resize(520, 420);
    // The page sits inside the window as it does inside its scroll area, so the pointer can
    // leave it on every side.
    m_design = new QWidget(m_window.get());
    m_design->setObjectName(QLatin1String(PageObjects::DesignPage));
    m_design->setGeometry(40, 40, 400, 300);
    m_selection = new Selection(m_design);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestSelection::cleanup()
{
    // Deleting the page with frames attached must not touch what it already deleted.
    m_window.reset();
}

QLabel *TestSelection::addComponent(const char *name, const QRect &geometry, QWidget *parent)
{
    auto *label = new QLabel(parent ? parent : m_design);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->show();
    return label;
}

int TestSelection::visibleHandles() const
{
    const QList<WidgetHandle *> all = handles();
    return int(std::count_if(all.cbegin(), all.cend(),
                             [](WidgetHandle *handle) { return handle->isVisible(); }));
}

void TestSelection::verifyHandlesAround(WidgetSelection *frame, const QRect &target)
{
    for (int i = 0; i < layoutrules::HandleCount; ++i) {
        WidgetHandle *handle = frame->handle(HandlePlace(i));
        QVERIFY(handle->isVisible());
        QCOMPARE(handle->size(), QSize(7, 7));
        QCOMPARE(handle->pos(), layoutrules::handleTopLeft(HandlePlace(i), target));
    }
}

void TestSelection::press(QPoint pagePoint)
{
    QTest::mousePress(m_window->windowHandle(), Qt::LeftButton, {}, toWindow(pagePoint));
}

void TestSelection::moveTo(QPoint pagePoint)
{
    QTest::mouseMove(m_window->windowHandle(), toWindow(pagePoint));
}

void TestSelection::release(QPoint pagePoint)
{
    QTest::mouseRelease(m_window->windowHandle(), Qt::LeftButton, {}, toWindow(pagePoint));
}

void TestSelection::saveImage(const QImage &image, const QString &name)
{
    const QString file = QDir::current().filePath(QStringLiteral("tst_selection-%1.png").arg(name));
    image.save(file);
    qInfo().noquote() << "saved" << file;
}

void TestSelection::selectionAndCurrent()
{
    QCOMPARE(m_selection->objectName(), QString("selection"));
    QCOMPARE(m_selection->parent(), m_design);
    QLabel *a = addComponent("designMedia", {10, 10, 50, 50});
    QLabel *b = addComponent("designText", {100, 10, 50, 50});
    QLabel *c = addComponent("designButton", {200, 10, 50, 50});

    QCOMPARE(m_selection->add(nullptr), nullptr);
    WidgetSelection *frameA = m_selection->add(a);
    QVERIFY(frameA);
    QCOMPARE(frameA->widget(), a);
    m_selection->add(b);
    m_selection->add(c);
    // Adding again neither duplicates nor changes the order.
    QCOMPARE(m_selection->add(a), frameA);
    QCOMPARE(m_selection->selectedWidgets(), (QList<QWidget *>{a, b, c}));
    QVERIFY(m_selection->isSelected(b));

    // Selection order, not address order: a widget selected again goes last.
    m_selection->remove(a);
    QVERIFY(!m_selection->isSelected(a));
    m_selection->add(a);
    QCOMPARE(m_selection->selectedWidgets(), (QList<QWidget *>{b, c, a}));

    // Only a selected widget can become current.
    QCOMPARE(m_selection->current(), nullptr);
    QLabel *outside = addComponent("designText", {300, 10, 50, 50});
    m_selection->setCurrent(outside);
    QCOMPARE(m_selection->current(), nullptr);
    WidgetSelection *frameB = m_selection->add(b);
    m_selection->setCurrent(b);
    QCOMPARE(m_selection->current(), b);
    QVERIFY(frameB->isCurrent());
    QVERIFY(frameB->handle(HandlePlace::Left)->isCurrent());
    m_selection->setCurrent(outside);
    QCOMPARE(m_selection->current(), b);

    WidgetSelection *frameC = m_selection->add(c);
    m_selection->setCurrent(c);
    QVERIFY(!frameB->isCurrent());
    QVERIFY(!frameB->handle(HandlePlace::Left)->isCurrent());
    QVERIFY(frameC->handle(HandlePlace::Left)->isCurrent());

    // Removing the current widget leaves no current one.
    m_selection->remove(c);
    QCOMPARE(m_selection->current(), nullptr);
    QVERIFY(!frameC->isCurrent());
    QCOMPARE(frameC->widget(), nullptr);
    QCOMPARE(m_selection->selectedWidgets(), (QList<QWidget *>{b, a}));

    // Hiding and showing one widget's handles.
    m_selection->hide(b);
    QVERIFY(!frameB->handle(HandlePlace::Top)->isVisible());
    QVERIFY(frameA->handle(HandlePlace::Top)->isVisible());
    m_selection->show(b);
    QVERIFY(frameB->handle(HandlePlace::Top)->isVisible());

    m_selection->setCurrent(a);
    m_selection->clear();
    QVERIFY(m_selection->selectedWidgets().isEmpty());
    QCOMPARE(m_selection->current(), nullptr);
    QVERIFY(!m_selection->isSelected(a));
    QCOMPARE(visibleHandles(), 0);
}

void TestSelection::framesArePooled()
{
    QLabel *a = addComponent("designMedia", {10, 10, 50, 50});
    QLabel *b = addComponent("designText", {100, 10, 50, 50});
    QLabel *c = addComponent("designText", {200, 10, 50, 50});

    WidgetSelection *frameA = m_selection->add(a);
    m_selection->add(b);
    QCOMPARE(handles().size(), 16);
    QCOMPARE(visibleHandles(), 16);

    // A freed frame frames the next widget; no new handles are made.
    m_selection->setCurrent(a);
    m_selection->remove(a);
    QCOMPARE(visibleHandles(), 8);
    QCOMPARE(m_selection->add(c), frameA);
    QCOMPARE(handles().size(), 16);
    // The reused frame does not carry the old current flag along.
    QVERIFY(!frameA->isCurrent());
    QVERIFY(!frameA->handle(HandlePlace::TopLeft)->isCurrent());
    verifyHandlesAround(frameA, c->geometry());

    // Clearing keeps the pool; a third widget needs a third frame.
    m_selection->setCurrent(c);
    m_selection->clear();
    QCOMPARE(handles().size(), 16);
    QCOMPARE(visibleHandles(), 0);
    for (QWidget *w :
         {static_cast<QWidget *>(a), static_cast<QWidget *>(b), static_cast<QWidget *>(c)})
        m_selection->add(w);
    QCOMPARE(handles().size(), 24);
    QCOMPARE(visibleHandles(), 24);
    for (WidgetHandle *handle : handles())
        QVERIFY(!handle->isCurrent());

    m_selection->clearAndDelete();
    QCOMPARE(handles().size(), 0);
    QVERIFY(m_selection->findChildren<WidgetSelection *>().isEmpty());
    // The selection works on after its pool was dropped.
    verifyHandlesAround(m_selection->add(b), b->geometry());
}

void TestSelection::deletedComponentLeavesSelection()
{
    QLabel *a = addComponent("designMedia", {10, 10, 50, 50});
    QLabel *b = addComponent("designText", {100, 10, 50, 50});
    WidgetSelection *frameA = m_selection->add(a);
    m_selection->add(b);
    m_selection->setCurrent(a);

    delete a;
    QCOMPARE(m_selection->selectedWidgets(), (QList<QWidget *>{b}));
    QCOMPARE(m_selection->current(), nullptr);
    QCOMPARE(frameA->widget(), nullptr);
    QCOMPARE(visibleHandles(), 8);
    // Its frame is free again.
    QLabel *c = addComponent("designText", {200, 10, 50, 50});
    QCOMPARE(m_selection->add(c), frameA);

    // A widget removed before its deletion is no longer watched.
    m_selection->remove(b);
    delete b;
    QCOMPARE(m_selection->selectedWidgets(), (QList<QWidget *>{c}));
}

void TestSelection::pageGoesAwayWithItsSelection_data()
{
    QTest::addColumn<bool>("componentsFirst");
    // The page deletes its children in the order they were made: components made before the
    // selection go before it, the others after it and its handles.
    QTest::newRow("selection made first") << false;
    QTest::newRow("components made first") << true;
}

void TestSelection::pageGoesAwayWithItsSelection()
{
    QFETCH(bool, componentsFirst);
    auto *page = new QWidget(m_window.get());
    page->setGeometry(0, 0, 300, 200);
    Selection *selection = componentsFirst ? nullptr : new Selection(page);
    QLabel *a = addComponent("designMedia", {10, 10, 50, 50}, page);
    QLabel *b = addComponent("designText", {100, 10, 50, 50}, page);
    if (!selection)
        selection = new Selection(page);
    selection->add(a);
    selection->add(b);
    selection->setCurrent(b);
    selection->remove(a);
    page->show();
    QPointer<Selection> watched(selection);
    delete page;
    QVERIFY(!watched);
}

void TestSelection::handlesFollowTheComponent()
{
    QLabel *label = addComponent("designMedia", {100, 80, 120, 60});
    WidgetSelection *frame = m_selection->add(label);
    verifyHandlesAround(frame, {100, 80, 120, 60});

    label->move(30, 200);
    verifyHandlesAround(frame, {30, 200, 120, 60});
    label->resize(75, 33);
    verifyHandlesAround(frame, {30, 200, 75, 33});
    // The frame's own slot sets the geometry and moves the handles.
    frame->changedsize(5, 6, 101, 51);
    QCOMPARE(label->geometry(), QRect(5, 6, 101, 51));
    verifyHandlesAround(frame, {5, 6, 101, 51});
}

void TestSelection::handlesFollowAnAncestor()
{
    auto *group = new QWidget(m_design);
    group->setGeometry(50, 40, 200, 150);
    group->show();
    QLabel *inner = addComponent("designText", {10, 20, 60, 30}, group);
    WidgetSelection *frame = m_selection->add(inner);
    verifyHandlesAround(frame, {60, 60, 60, 30});

    group->move(70, 40);
    verifyHandlesAround(frame, {80, 60, 60, 30});

    // Moved to another parent, it is followed through its new ancestors.
    auto *other = new QWidget(m_design);
    other->setGeometry(200, 150, 150, 100);
    other->show();
    inner->setParent(other);
    inner->show();
    verifyHandlesAround(frame, {210, 170, 60, 30});
    other->move(220, 150);
    verifyHandlesAround(frame, {230, 170, 60, 30});
    group->move(0, 0);
    verifyHandlesAround(frame, {230, 170, 60, 30});
}

void TestSelection::handlesStayAboveTheComponent()
{
    QLabel *label = addComponent("designMedia", {100, 80, 120, 60});
    WidgetSelection *frame = m_selection->add(label);
    WidgetHandle *inside = frame->handle(HandlePlace::Right);
    const QPoint overlap = inside->geometry().topLeft();
    QVERIFY(label->geometry().contains(overlap));
    QCOMPARE(m_design->childAt(overlap), inside);

    // Raising the component, as pressing it does, must not bury its handles.
    label->raise();
    QCOMPARE(m_design->childAt(overlap), inside);
    // Selecting it again lifts its handles over a component laid on top since.
    QLabel *cover = addComponent("designText", {90, 70, 200, 100});
    cover->raise();
    m_selection->add(label);
    QCOMPARE(m_design->childAt(overlap), inside);
}

void TestSelection::dragHandle_data()
{
    QTest::addColumn<HandlePlace>("place");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("expected");
    // A 100 x 50 component at (100, 100): every handle dragged outward by 20 and 10 pixels.
    // The corners keep the 2:1 proportion; the left and top handles keep the far edges.
    using P = HandlePlace;
    QTest::newRow("top-left") << P::TopLeft << QPoint(-20, -10) << QRect(80, 90, 120, 60);
    QTest::newRow("top") << P::Top << QPoint(0, -10) << QRect(100, 90, 100, 60);
    QTest::newRow("top-right") << P::TopRight << QPoint(20, -10) << QRect(100, 90, 120, 60);
    QTest::newRow("right") << P::Right << QPoint(20, 0) << QRect(100, 100, 120, 50);
    QTest::newRow("bottom-right") << P::BottomRight << QPoint(20, 10) << QRect(100, 100, 120, 60);
    QTest::newRow("bottom") << P::Bottom << QPoint(0, 10) << QRect(100, 100, 100, 60);
    QTest::newRow("bottom-left") << P::BottomLeft << QPoint(-20, 10) << QRect(80, 100, 120, 60);
    QTest::newRow("left") << P::Left << QPoint(-20, 0) << QRect(80, 100, 120, 50);
}

void TestSelection::dragHandle()
{
    QFETCH(HandlePlace, place);
    QFETCH(QPoint, delta);
    QFETCH(QRect, expected);

    const QRect start(100, 100, 100, 50);
    QLabel *label = addComponent("designMedia", start);
    WidgetSelection *frame = m_selection->add(label);
    QSignalSpy spy(m_selection, &Selection::sizeChanged);
    WidgetHandle *handle = frame->handle(place);
    const QPoint from = centreOf(handle);

    press(from);
    // Every move counts from the press, not from the last move.
    moveTo(from + delta / 2);
    moveTo(from + delta);
    QCOMPARE(label->geometry(), expected);
    verifyHandlesAround(frame, expected);
    QCOMPARE(spy.count(), 0);

    release(from + delta);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].value<QWidget *>(), label);
    QCOMPARE(spy[0][1].toRect(), start);
    // Where the component really is, its moved origin included.
    QCOMPARE(spy[0][2].toRect(), expected);

    // A move without the button held changes nothing.
    moveTo(from + delta * 2);
    QCOMPARE(label->geometry(), expected);
    QCOMPARE(spy.count(), 1);
}

void TestSelection::dragNearTheFarSideIsIgnored()
{
    const QRect start(100, 100, 100, 50);
    QLabel *label = addComponent("designMedia", start);
    WidgetSelection *frame = m_selection->add(label);
    QSignalSpy spy(m_selection, &Selection::sizeChanged);
    const QPoint from = centreOf(frame->handle(HandlePlace::Left));

    // The page is 400 wide: the left handle may come to 386 but not to 387.
    press(from);
    moveTo({387, from.y()});
    QCOMPARE(label->geometry(), start);
    moveTo({386, from.y()});
    // Width 100 - (386 - 100) is below 20: held at 20 with the right edge at 199.
    QCOMPARE(label->geometry(), QRect(180, 100, 20, 50));
    moveTo({395, from.y()});
    QCOMPARE(label->geometry(), QRect(180, 100, 20, 50));
    release({395, from.y()});
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][1].toRect(), start);
    QCOMPARE(spy[0][2].toRect(), QRect(180, 100, 20, 50));

    // A drag refused throughout reports the geometry it started with.
    const QPoint top = centreOf(frame->handle(HandlePlace::Top));
    press(top);
    moveTo({top.x(), 290});
    release({top.x(), 290});
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy[1][1].toRect(), QRect(180, 100, 20, 50));
    QCOMPARE(spy[1][2].toRect(), QRect(180, 100, 20, 50));
}

void TestSelection::dragStopsAtTheMinimumSize()
{
    auto *button = new QPushButton(m_design);
    button->setObjectName(QLatin1String(PageObjects::DesignButton));
    button->setMinimumSize(60, 27);
    button->setGeometry(100, 100, 120, 40);
    button->show();
    WidgetSelection *frame = m_selection->add(button);

    // The left handle stops at the minimum width with the right edge kept at 219.
    QPoint from = centreOf(frame->handle(HandlePlace::Left));
    press(from);
    moveTo(from + QPoint(100, 0));
    release(from + QPoint(100, 0));
    QCOMPARE(button->geometry(), QRect(160, 100, 60, 40));

    // The bottom handle stops at the minimum height with the top kept.
    from = centreOf(frame->handle(HandlePlace::Bottom));
    press(from);
    moveTo(from - QPoint(0, 60));
    release(from - QPoint(0, 60));
    QCOMPARE(button->geometry(), QRect(160, 100, 60, 27));
    verifyHandlesAround(frame, button->geometry());

    // A component without a minimum stops at 16 with the handles that keep the origin.
    QLabel *label = addComponent("designMedia", {300, 200, 50, 50});
    frame = m_selection->add(label);
    from = centreOf(frame->handle(HandlePlace::Right));
    press(from);
    moveTo(from - QPoint(45, 0));
    release(from - QPoint(45, 0));
    QCOMPARE(label->geometry(), QRect(300, 200, 16, 50));
}

void TestSelection::handleColours()
{
    QLabel *a = addComponent("designMedia", {50, 50, 80, 80});
    QLabel *b = addComponent("designText", {200, 50, 80, 80});
    WidgetHandle *handleA = m_selection->add(a)->handle(HandlePlace::TopLeft);
    WidgetHandle *handleB = m_selection->add(b)->handle(HandlePlace::TopLeft);

    // The outline is drawn over the handle's own background, the palette's Text colour; the
    // fill is transparent, so the inside and the spare last row show that background.
    auto expectedOutline = [](WidgetHandle *handle, bool current) {
        // Blue on the current component, grey on the others.
        const QColor pen = current ? QColor(0, 100, 255, 200) : QColor(80, 80, 80, 200);
        const QColor back = handle->palette().color(QPalette::Text);
        const double alpha = pen.alphaF();
        return QColor(qRound(pen.red() * alpha + back.red() * (1 - alpha)),
                      qRound(pen.green() * alpha + back.green() * (1 - alpha)),
                      qRound(pen.blue() * alpha + back.blue() * (1 - alpha)));
    };
    auto near = [](QColor actual, QColor expected) {
        return qAbs(actual.red() - expected.red()) <= 3 &&
               qAbs(actual.green() - expected.green()) <= 3 &&
               qAbs(actual.blue() - expected.blue()) <= 3;
    };
    auto check = [&](WidgetHandle *handle, bool current, const QString &name) {
        const QImage image = handle->grab().toImage();
        const QColor back = handle->palette().color(QPalette::Text);
        const QColor outline = expectedOutline(handle, current);
        const bool ok = near(image.pixelColor(0, 0), outline) &&
                        near(image.pixelColor(5, 3), outline) &&
                        near(image.pixelColor(3, 5), outline) &&
                        near(image.pixelColor(3, 3), back) && near(image.pixelColor(6, 6), back);
        if (!ok) {
            qWarning() << name << "outline" << image.pixelColor(0, 0) << "expected" << outline
                       << "inside" << image.pixelColor(3, 3) << "expected" << back;
            saveImage(image, name);
        }
        QVERIFY(ok);
    };

    m_selection->setCurrent(a);
    check(handleA, true, "current");
    check(handleB, false, "other");
    // The two states must look different, or the check above proves nothing.
    QVERIFY(!near(expectedOutline(handleA, true), expectedOutline(handleA, false)));

    m_selection->setCurrent(b);
    check(handleA, false, "no-longer-current");
    check(handleB, true, "now-current");
}

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
