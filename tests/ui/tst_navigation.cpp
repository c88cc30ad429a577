// Next and Back through the real buttons: the route each network option and
// the factory default select, the System page's own messages, and Done.

#include "support/Checks.h"
#include "support/MessageBoxWatcher.h"
#include "support/WizardDriver.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// What the user sees of the wizard's place.
[[nodiscard]] bool VerifyOnPage(const TForm1& form, int page)
{
    // The step and the page shown are checked separately, so that one moving without the other is
    // caught.
    CHECK_COMPARE(form.Step(), page);
    CHECK_COMPARE(Wizard::ShownPage(form), page);
    // Pages are numbered from 1 but indexed from 0, so page 2 is Page(1). Every other tab must be
    // hidden.
    for (int i = 0; i < form.PageControl->PageCount(); ++i)
        CHECK_COMPARE(form.PageControl->Page(i)->TabVisible(), i == page - 1);
    CHECK_COMPARE(form.Back_btn->isVisible(), page != wpSystem);
    // isVisible is true only while the window itself is shown, so this also fails on a form that
    // has closed.
    CHECK_VERIFY(form.Next_btn->isVisible());
    CHECK_COMPARE(form.Next_btn->Caption(), QString(page == wpFinish ? "Done" : "Next"));
    return true;
}

} // namespace

// The tests bring a form to the System page, press the real buttons and let VerifyOnPage check the
// place after a step, while a MessageBoxWatcher records what the wizard says. Each one runs in a
// temporary current directory of its own.
class TestNavigation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void routes_data();
    void routes();
    void systemPageMessages_data();
    void systemPageMessages();
    void doneNeedsASaveSinceTheLastBack();
    void showingSystemAgainReappliesFactoryDefault();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
};

// Qt Test calls this before every test function and every data row. The old directory is noted
// before the change, since cleanup has to return to it.
void TestNavigation::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
}

// Leaves the temporary directory before deleting it: the process must not stand in a directory
// that is being removed, which Windows refuses. Qt Test calls this after a failed test too.
void TestNavigation::cleanup()
{
    QDir::setCurrent(m_previousDir);
    m_dir.reset();
}

// A route lists the pages from System to Finish in the order Next shows them. With the factory
// default On, even A, which otherwise visits all six, goes straight to Finish.
void TestNavigation::routes_data()
{
    QTest::addColumn<char>("network");
    QTest::addColumn<int>("factoryDefault");
    QTest::addColumn<QList<int>>("route");

    QTest::newRow("A") << 'A' << 0 << QList<int> {wpSystem, wpEthernet, wp3G, wpWifi, wpOcpp, wpFinish};
    QTest::newRow("E") << 'E' << 0 << QList<int> {wpSystem, wpEthernet, wpOcpp, wpFinish};
    QTest::newRow("U") << 'U' << 0 << QList<int> {wpSystem, wpEthernet, wp3G, wpOcpp, wpFinish};
    QTest::newRow("W") << 'W' << 0 << QList<int> {wpSystem, wpEthernet, wpWifi, wpOcpp, wpFinish};
    QTest::newRow("N") << 'N' << 0 << QList<int> {wpSystem, wpFinish};
    QTest::newRow("A with factory default On") << 'A' << 1 << QList<int> {wpSystem, wpFinish};
    QTest::newRow("W with factory default On") << 'W' << 1 << QList<int> {wpSystem, wpFinish};
}

void TestNavigation::routes()
{
    QFETCH(char, network);
    QFETCH(int, factoryDefault);
    QFETCH(QList<int>, route);

    TForm1 form;
    QVERIFY(Wizard::Start(form, Wizard::ModelName(network), factoryDefault));
    MessageBoxWatcher boxes;
    QVERIFY(VerifyOnPage(form, wpSystem));
    // Starts at 1 because the form already shows route[0]. For E that makes three presses of Next,
    // to Ethernet, Ocpp and Finish.
    for (qsizetype i = 1; i < route.size(); ++i) {
        QVERIFY(Wizard::Next(form));
        QVERIFY(VerifyOnPage(form, route[i]));
    }
    // The last page is showing, so the way back starts one before it. The signed index lets the
    // loop end at -1 after System.
    for (qsizetype i = route.size() - 2; i >= 0; --i) {
        QVERIFY(Wizard::Back(form));
        QVERIFY(VerifyOnPage(form, route[i]));
    }
    QVERIFY(boxes.boxes().isEmpty());
}

// A factory default of -1 leaves the choice unmade, which is what the last row needs to get its
// message.
void TestNavigation::systemPageMessages_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("factoryDefault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");

    QTest::newRow("empty model name") << "" << 0 << "Please fill the Model Name field !!"
                                      << "Warning";
    QTest::newRow("bad model name") << "QVXE25C5G" << 0 << "Product Variation is not in the list!!"
                                    << "Information";
    QTest::newRow("incomplete model name") << "QVXE25C5AE" << 0 << "Please fill the completed Model Name !!"
                                           << "Warning";
    QTest::newRow("no factory default") << "QVXE25C5AEF" << -1 << "Please select Factory Default option !!"
                                        << "Warning";
}

void TestNavigation::systemPageMessages()
{
    QFETCH(QString, model);
    QFETCH(int, factoryDefault);
    QFETCH(QString, message);
    QFETCH(QString, caption);

    TForm1 form;
    QVERIFY(User::showWindow(&form));
    {
        // A bad name already shows a box while it is typed. This watcher takes it and ends with
        // the block, so the next one sees only what pressing Next brings.
        MessageBoxWatcher typing;
        User::type(form.Edit_ModelName, model);
    }
    // The group appears only after a complete name, so a row with a shorter one has nothing to
    // pick from.
    if (factoryDefault >= 0 && form.GroupBox_GroupBox_Factory_Setting->isVisible())
        QVERIFY(User::pick(form.ComboBox_FactoryDefault, factoryDefault));

    MessageBoxWatcher boxes;
    // Next returns true although the wizard must stay where it is, so the page is checked
    // separately below.
    QVERIFY(Wizard::Next(form));
    QCOMPARE(boxes.boxes(), (QList<SeenMessageBox> {{caption, message, QMessageBox::NoIcon}}));
    QVERIFY(VerifyOnPage(form, wpSystem));
    QCOMPARE(form.Edit_ModelName->Text(), model);
}

void TestNavigation::doneNeedsASaveSinceTheLastBack()
{
    TForm1 form;
    QVERIFY(Wizard::Start(form, Wizard::ModelName('N')));
    MessageBoxWatcher boxes;
    QVERIFY(Wizard::Next(form));
    QVERIFY(VerifyOnPage(form, wpFinish));

    QVERIFY(Wizard::Next(form)); // Done before any save
    QCOMPARE(boxes.texts(), QStringList {"Please Save Configuration file!!"});
    QCOMPARE(boxes.boxes().first().title, QString("Warning"));
    QVERIFY(VerifyOnPage(form, wpFinish));
    QVERIFY(form.isVisible());

    boxes.clear();
    QVERIFY(User::click(form.Save_btn));
    QCOMPARE(boxes.texts(), QStringList {"Save configuration file success!!"});
    QCOMPARE(form.Saved(), 1);
    // Going back withdraws the save: Saved drops from 1 to 0, and Done is refused again although
    // the file was written before.
    QVERIFY(Wizard::Back(form));
    QCOMPARE(form.Saved(), 0);
    QVERIFY(Wizard::Next(form));
    boxes.clear();
    QVERIFY(Wizard::Next(form)); // Done after a Back
    QCOMPARE(boxes.texts(), QStringList {"Please Save Configuration file!!"});
    QVERIFY(form.isVisible());

    boxes.clear();
    QVERIFY(User::click(form.Save_btn));
    // The list still holds only the message of the save, so Done itself closed the window without
    // a box.
    QVERIFY(Wizard::Next(form)); // Done
    QCOMPARE(boxes.texts(), QStringList {"Save configuration file success!!"});
    QVERIFY(!form.isVisible());
}

// Coming back to System must unlock the settings and keep what the user chose: the time zone stays
// ticked, with entry 3 selected.
void TestNavigation::showingSystemAgainReappliesFactoryDefault()
{
    TForm1 form;
    QVERIFY(Wizard::Start(form, Wizard::ModelName('E')));
    MessageBoxWatcher boxes;
    QVERIFY(User::click(form.CheckBox_Time_Zone));
    QVERIFY(User::pick(form.ComboBox_TimeZone, 3));
    QVERIFY(Wizard::Next(form));
    // Locking behind the user's back is undone when System shows again.
    form.DisableAllSettings();
    QVERIFY(Wizard::Back(form));
    QVERIFY(VerifyOnPage(form, wpSystem));
    QVERIFY(form.GroupBox_SysSetting->isVisible());
    QVERIFY(form.CheckBox_Time_Zone->isEnabled());
    QVERIFY(form.CheckBox_Time_Zone->Checked());
    QCOMPARE(form.ComboBox_TimeZone->ItemIndex(), 3);
    QVERIFY(boxes.boxes().isEmpty());
}

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
