// The fixed option lists of the drop-downs, the time zone codes and the
// labels of the configuration file's lines. A choice is its position, so
// every entry must stand at exactly its place.

#include "config/OptionLists.h"

#include <QtTest>

#include <algorithm>

namespace {

// Holds the option lists to their exact text and order. Bytes turns a list into a QByteArrayList
// first, because QCOMPARE on two Qt lists names the first position that differs and prints both
// values. The short lists run as data rows through one comparison, the two number lists are
// checked against a counting rule, and the time zones and labels against tables written out in
// full. The last test looks at texts that occur in two lists. The tests just read the lists, so
// they can run in any order.
QByteArrayList Bytes(const OptionList& list)
{
    QByteArrayList bytes;
    for (const AnsiString& entry : list)
        bytes.append(QByteArray::fromStdString(entry));
    return bytes;
}

} // namespace

class tst_option_lists : public QObject {
    Q_OBJECT

private slots:
    void shortLists_data();
    void shortLists();
    void maxChargingPower();
    void maxChargingDuration();
    void timeZones();
    void configLabels();
    void sameTextMeansDifferentChoices();
};

// Qt Test runs this before shortLists() and then calls shortLists() once per row. A new short list
// needs a row here and no further function.
void tst_option_lists::shortLists_data()
{
    QTest::addColumn<QByteArrayList>("list");
    QTest::addColumn<QByteArrayList>("expected");

    QTest::newRow("factory default") << Bytes(FactoryDefaultItems) << QByteArrayList {"Off", "On"};
    QTest::newRow("authentication mode") << Bytes(AuthenticationModeItems)
                                         << QByteArrayList {"Tavik Card", "No Authentication", "OCPP"};
    QTest::newRow("maximum charging SOC") << Bytes(MaxChargingSocItems) << QByteArrayList {"Disable", "80%", "100%"};
    QTest::newRow("default language") << Bytes(DefaultLanguageItems) << QByteArrayList {"English"};
    QTest::newRow("back office") << Bytes(BackOfficeItems) << QByteArrayList {"OCPP 1.5-S", "OCPP 1.6-J"};
    QTest::newRow("local list support") << Bytes(LocalListSupportItems) << QByteArrayList {"Disable", "Enable"};
    // Two entries swapped here would still be the same four texts, but position 2 would no longer
    // be "No Authentication", so the row fails.
    QTest::newRow("offline policy") << Bytes(OfflinePolicyItems)
                                    << QByteArrayList {"Accept local list only", "Accept Tavik Card Only",
                                                       "No Authentication", "Charger Unavailable"};
    QTest::newRow("DHCP client") << Bytes(DhcpClientItems) << QByteArrayList {"On", "Off"};
    QTest::newRow("Wi-Fi authentication")
        << Bytes(WifiAuthenticationItems) << QByteArrayList {"WPA-PSK", "WPA-EAP", "802.1x"};
    QTest::newRow("Wi-Fi protocol") << Bytes(WifiProtocolItems) << QByteArrayList {"WPA2", "WPA", "WEP", "None"};
    QTest::newRow("Wi-Fi encryption") << Bytes(WifiEncryptionItems) << QByteArrayList {"AES", "TKIP", "AES/TKIP"};
}

void tst_option_lists::shortLists()
{
    QFETCH(QByteArrayList, list);
    QFETCH(QByteArrayList, expected);
    // Compares length, order and text in one go; a failure is reported under the name of the row.
    QCOMPARE(list, expected);
}

void tst_option_lists::maxChargingPower()
{
    // Kilowatts: position i shows 10 + i, nothing below 10.
    const QByteArrayList list = Bytes(MaxChargingPowerItems);
    // 10 to 25 inclusive is 16 entries. The size is checked first because first() and last() need
    // a list that is not empty, and a failed QCOMPARE leaves the function.
    QCOMPARE(list.size(), 16);
    QCOMPARE(list.first(), QByteArray("10"));
    QCOMPARE(list.last(), QByteArray("25"));
    for (int i = 0; i < list.size(); ++i)
        QCOMPARE(list[i], QByteArray::number(10 + i));
}

void tst_option_lists::maxChargingDuration()
{
    // Minutes: position 0 is no limit, then position i shows i, up to 255.
    const QByteArrayList list = Bytes(MaxChargingDurationItems);
    // One entry in words plus the numbers 1 to 255 make 256.
    QCOMPARE(list.size(), 256);
    QCOMPARE(list.first(), QByteArray("No Limitation"));
    QCOMPARE(list[1], QByteArray("1"));
    QCOMPARE(list.last(), QByteArray("255"));
    // Starts at 1 because position 0 holds words. From there the text equals the position, with no
    // offset as in the power list.
    for (int i = 1; i < list.size(); ++i)
        QCOMPARE(list[i], QByteArray::number(i));
}

void tst_option_lists::timeZones()
{
    // The steps are uneven, with half hours and a 45 minute zone, so a position can't be worked
    // out from the offset: "UTC-09:30" is 3 and "UTC+00:00" is 14.
    const QByteArrayList items {
        "UTC-12:00", "UTC-11:00", "UTC-10:00", "UTC-09:30", "UTC-09:00", "UTC-08:00", "UTC-07:00", "UTC-06:00",
        "UTC-05:00", "UTC-04:00", "UTC-03:30", "UTC-03:00", "UTC-02:00", "UTC-01:00", "UTC+00:00", "UTC+01:00",
        "UTC+02:00", "UTC+03:00", "UTC+03:30", "UTC+04:00", "UTC+04:30", "UTC+05:00", "UTC+05:30", "UTC+05:45",
        "UTC+06:00", "UTC+06:30", "UTC+07:00", "UTC+08:00", "UTC+09:00", "UTC+09:30", "UTC+10:00", "UTC+10:30",
        "UTC+11:00", "UTC+12:00", "UTC+12:45", "UTC+13:00", "UTC+14:00",
    };
    const QByteArrayList codes {
        "-12:00", "-11:00", "-10:00", "-09:30", "-09:00", "-08:00", "-07:00", "-06:00", "-05:00", "-04:00",
        "-03:30", "-03:00", "-02:00", "-01:00", "+00:00", "+01:00", "+02:00", "+03:00", "+03:30", "+04:00",
        "+04:30", "+05:00", "+05:30", "+05:45", "+06:00", "+06:30", "+07:00", "+08:00", "+09:00", "+09:30",
        "+10:00", "+10:30", "+11:00", "+12:00", "+12:45", "+13:00", "+14:00",
    };
    // These two comparisons come before the loop because they also prove both lists equally long,
    // which keeps TimeZoneCodes[i] in range below.
    QCOMPARE(Bytes(TimeZoneItems), items);
    QCOMPARE(Bytes(TimeZoneCodes), codes);

    // The code written for a choice is its shown text without "UTC".
    for (size_t i = 0; i < TimeZoneItems.size(); ++i) {
        QVERIFY(TimeZoneItems[i].starts_with("UTC"));
        // substr(3) drops the three characters of "UTC": "UTC+05:45" at position 23 must give the
        // code "+05:45".
        QCOMPARE(TimeZoneCodes[i], TimeZoneItems[i].substr(3));
    }
}

void tst_option_lists::configLabels()
{
    const QByteArrayList labels {
        "Model Name:",
        "Factory default:",
        "Authentication Mode:",
        "Maximum charging power:",
        "Maximum charging duration:",
        "Maximum charging SOC:",
        "Time Zone:",
        "Default language:",
        "DHCP Client:",
        "IP address:",
        "NetMask Address:",
        "Gateway Address:",
        "APN:",
        "SSID:",
        "Password:",
        "Authentication:",
        "Prorocol:",
        "Encryption:",
        "Identity:",
        "Phase1:",
        "Phase2:",
        "Back Office:",
        "Local list support:",
        "Offline policy:",
        "Charge Box ID:",
        "Server URL:",
    };
    // A label added to the table, or one missing from it, is named.
    const QByteArrayList table = Bytes(ConfigLabels);
    // Runs to the end of the longer list. With 27 entries in the table against the 26 here, i = 26
    // still compares the extra one with "nothing".
    for (qsizetype i = 0; i < std::max(table.size(), labels.size()); ++i) {
        const QByteArray have = i < table.size() ? table[i] : QByteArray("nothing");
        const QByteArray want = i < labels.size() ? labels[i] : QByteArray("nothing");
        QVERIFY2(have == want,
                 qPrintable(QStringLiteral("line %1 of the file: the table has \"%2\", the file's labels "
                                           "here have \"%3\"")
                                .arg(i + 1)
                                .arg(QString::fromLatin1(have), QString::fromLatin1(want))));
    }
    // Pinned a second time, spelling included, so that changing this text in the table and in the
    // list above together still fails.
    QCOMPARE(ConfigLabels[16], AnsiString("Prorocol:"));
}

void tst_option_lists::sameTextMeansDifferentChoices()
{
    QCOMPARE(MaxChargingSocItems[0], AnsiString("Disable"));
    QCOMPARE(LocalListSupportItems[0], AnsiString("Disable"));

    // The same text is choice 1 in one list and choice 2 in the other, so a position can't be
    // carried over from list to list by its text.
    QCOMPARE(AuthenticationModeItems[1], AnsiString("No Authentication"));
    QCOMPARE(OfflinePolicyItems[2], AnsiString("No Authentication"));

    // "On" is the second factory default choice but the first DHCP choice.
    QCOMPARE(FactoryDefaultItems[1], AnsiString("On"));
    QCOMPARE(FactoryDefaultItems[0], AnsiString("Off"));
    QCOMPARE(DhcpClientItems[0], AnsiString("On"));
    QCOMPARE(DhcpClientItems[1], AnsiString("Off"));
}

// Comparing lists needs no windows, so this main sets up a core application without a display.
QTEST_GUILESS_MAIN(tst_option_lists)
#include "tst_option_lists.moc"
