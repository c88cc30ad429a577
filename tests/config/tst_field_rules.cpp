// The value rules the field table carries, row by row: every row has what
// its kind needs, each page check stops at the row that is missing and at
// no other, and a whole number is taken only as digits within its range.

#include "config/SettingChecks.h"

#include <QtTest>

namespace {

// Uses the label's value as an index into ConfigLabels; the result names test rows and makes
// failed comparisons readable.
QByteArray NameOf(const TConfigField& field) { return QByteArray::fromStdString(ConfigLabels[size_t(field.Label)]); }

// A record every page check lets through: each setting ticked with a value
// its row takes, a static address, an authentication that calls for the
// identity.
TConfigValues Complete()
{
    TConfigValues v;
    // Driven by the table, so a new row of a known kind gets its value without a change here.
    for (const TConfigField& field : ConfigFields) {
        switch (field.Kind) {
        case TFieldKind::ModelName:
            v.ModelName = QStringLiteral("QVXE25C5ANF");
            break;
        case TFieldKind::FactoryDefault:
            v.*field.Number = kFactoryDefaultOff;
            break;
        case TFieldKind::Choice:
            // Position 0 exists in every list, because everyRowHasWhatItsKindNeeds() requires the
            // lists not to be empty.
            v.*field.Choice = {true, 0};
            break;
        case TFieldKind::Text:
            v.*field.Text = {true, QStringLiteral("x")};
            break;
        case TFieldKind::WholeNumber:
            // The highest value still allowed, so that Without() leaves the range by adding 1.
            v.*field.Text = {true, QString::number(field.Max)};
            break;
        case TFieldKind::Address:
            v.*field.Octets = {QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")};
            break;
        case TFieldKind::IdentityText:
            v.*field.Plain = QStringLiteral("x");
            break;
        }
    }
    // Must come after the loop, which set both choices to position 0. That means DHCP On and
    // WPA-PSK, which call for neither the addresses nor the identity texts, so taking one of those
    // away would go unnoticed.
    v.DhcpClient.Index = kDhcpOff;
    v.WifiAuthentication.Index = kWifiEap;
    return v;
}

// The record with the row's value taken away, or put out of its range.
TConfigValues Without(const TConfigField& field)
{
    // Starts from the complete record, so that the one row is all that is missing.
    TConfigValues v = Complete();
    switch (field.Kind) {
    // Left as they are: these kinds carry no Missing text, and the page check test returns before
    // it would ask for them.
    case TFieldKind::ModelName:
    case TFieldKind::FactoryDefault:
        break;
    // Only the position is reset. The tick stays, because a ticked setting without a value is the
    // case to be caught.
    case TFieldKind::Choice:
        (v.*field.Choice).Index = -1;
        break;
    case TFieldKind::Text:
        (v.*field.Text).Text.clear();
        break;
    case TFieldKind::WholeNumber:
        (v.*field.Text).Text = QString::number(field.Max + 1);
        break;
    // One empty part out of four must be enough to stop the page.
    case TFieldKind::Address:
        (v.*field.Octets)[2].clear();
        break;
    case TFieldKind::IdentityText:
        (v.*field.Plain).clear();
        break;
    }
    return v;
}

} // namespace

// EveryRow() is outside the private slots, so QtTest does not run it as a test; the two _data
// slots share it.
class tst_field_rules : public QObject {
    Q_OBJECT

    static void EveryRow();

private slots:
    void everyRowHasWhatItsKindNeeds_data() { EveryRow(); }
    void everyRowHasWhatItsKindNeeds();
    void pageCheckStopsAtTheMissingRow_data() { EveryRow(); }
    void pageCheckStopsAtTheMissingRow();
    void wholeNumbers_data();
    void wholeNumbers();
};

void tst_field_rules::EveryRow()
{
    // The label travels as an int, which QFETCH can read without registering the enum as a
    // metatype.
    QTest::addColumn<int>("label");
    for (const TConfigField& field : ConfigFields)
        QTest::newRow(NameOf(field).constData()) << int(field.Label);
}

void tst_field_rules::everyRowHasWhatItsKindNeeds()
{
    QFETCH(int, label);
    const TConfigField& f = ConfigFields[size_t(label)];
    // The table must be in label order, because the tests find a row by using its label as the
    // index.
    QCOMPARE(int(f.Label), label);
    // Every setting a page may stop on says why.
    QCOMPARE(f.Missing != nullptr, f.Kind != TFieldKind::ModelName && f.Kind != TFieldKind::FactoryDefault);
    switch (f.Kind) {
    case TFieldKind::ModelName:
    case TFieldKind::IdentityText:
        QVERIFY(f.Plain && f.MaxLength > 0);
        break;
    case TFieldKind::FactoryDefault:
        QVERIFY(f.Number && f.Items && f.Code);
        break;
    case TFieldKind::Choice:
        // The null check on Items comes before the call on it, so a row without a list fails here
        // and does not crash.
        QVERIFY(f.Choice && f.Items && f.Code && !f.Items->empty());
        break;
    case TFieldKind::Text:
        QVERIFY(f.Text && f.MaxLength > 0);
        break;
    case TFieldKind::WholeNumber:
        QVERIFY(f.Text && f.Min <= f.Max && f.Min >= 0);
        // The length limit follows from the range: a Max of 3600 has four digits, so MaxLength
        // must be 4.
        QCOMPARE(f.MaxLength, int(QString::number(f.Max).size()));
        QCOMPARE(f.Characters, TFieldCharacters::Digits);
        break;
    case TFieldKind::Address:
        QVERIFY(f.Octets && f.MaxLength == 3);
        QCOMPARE(f.Characters, TFieldCharacters::Digits);
        break;
    }
}

void tst_field_rules::pageCheckStopsAtTheMissingRow()
{
    QFETCH(int, label);
    const TConfigField& field = ConfigFields[size_t(label)];
    const TConfigValues complete = Complete();
    // Shows first that the complete record passes this page, so that a stop below can only come
    // from the value taken away.
    QCOMPARE(FirstMissingSetting(field.Group, complete), nullptr);
    // Rows without a Missing text never stop a page, so there is nothing more to try.
    if (!field.Missing)
        return;
    const TConfigField* found = FirstMissingSetting(field.Group, Without(field));
    QVERIFY2(found, field.Missing);
    // Compares names, not pointers, so that a failure shows which row was found.
    QCOMPARE(NameOf(*found), NameOf(field));
    // Only its own page stops.
    for (const TSettingGroup page : {TSettingGroup::System, TSettingGroup::Ethernet, TSettingGroup::Cellular,
                                     TSettingGroup::Wifi, TSettingGroup::BackOffice}) {
        if (page != field.Group)
            QCOMPARE(FirstMissingSetting(page, Without(field)), nullptr);
    }
}

void tst_field_rules::wholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    // The range is 30 to 3600, set in wholeNumbers(); 29 and 3601 below lie just outside it.
    QTest::newRow("least") << "30" << true;
    QTest::newRow("most") << "3600" << true;
    QTest::newRow("between") << "300" << true;
    QTest::newRow("below") << "29" << false;
    QTest::newRow("above") << "3601" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("sign") << "+300" << false;
    QTest::newRow("negative") << "-300" << false;
    QTest::newRow("blank before") << " 300" << false;
    // A floating-point parse would give 3000, which is in range, so the characters themselves have
    // to be checked.
    QTest::newRow("exponent") << "3e3" << false;
    // The value would be 300, but five characters exceed the MaxLength of 4.
    QTest::newRow("longer than the most") << "00300" << false;
    // The Arabic-Indic digits for 300. QChar::isDigit() accepts them, so this row holds the check
    // to ASCII 0 to 9.
    QTest::newRow("other digits") << QStringLiteral("\u0663\u0660\u0660") << false;
    QTest::newRow("beyond int") << "99999999999" << false;
}

void tst_field_rules::wholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    // Built by hand, so the limits do not depend on the table; the label only fills its place in
    // the initializer.
    TConfigField field {lblServerUrl, TFieldKind::WholeNumber};
    field.Min = 30;
    field.Max = 3600;
    field.MaxLength = 4;
    QCOMPARE(WholeNumberInRange(field, text), taken);
}

QTEST_MAIN(tst_field_rules)
#include "tst_field_rules.moc"
