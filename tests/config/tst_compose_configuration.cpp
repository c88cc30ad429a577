// Composition of the configuration file's text from the values of the
// wizard's controls: which lines are written, in what order, with which
// codes, and how edit texts become 8-bit text.

#include "config/ConfigComposer.h"
#include "config/ConfigFields.h"
#include "support/EveryLine.h"

#include <QtTest>

Q_DECLARE_METATYPE(TConfigValues)

namespace {

const QString kModel = QStringLiteral("QVXE25C5AWF");
// The two lines that open every file for the model above with the factory
// default "Off".
const QByteArray kHead = "Model Name:QVXE25C5AWF\nFactory default:0\n";

// A ticked drop-down with the item at the given position chosen.
TConfigChoice Chosen(int index) { return {true, index}; }

// A ticked edit holding the given text.
TConfigText Typed(const QString& text) { return {true, text}; }

// The model above, factory default "Off", nothing ticked, then changed by
// the given edit.
template <typename Edit>
TConfigValues With(Edit edit)
{
    TConfigValues v;
    v.ModelName = kModel;
    v.FactoryDefault = 0;
    edit(v);
    return v;
}

// Every setting ticked with a choice or a text.
TConfigValues Everything()
{
    return With([](TConfigValues& v) {
        v.AuthenticationMode = Chosen(2);
        v.MaxChargingPower = Chosen(5);
        v.MaxChargingDuration = Chosen(120);
        v.MaxChargingSoc = Chosen(1);
        v.TimeZone = Chosen(23);
        v.DefaultLanguage = Chosen(0);
        v.DhcpClient = Chosen(1);
        v.IpAddress = {"192", "168", "1", "20"};
        v.NetMask = {"255", "255", "255", "0"};
        v.Gateway = {"192", "168", "1", "1"};
        v.Apn = Typed("internet");
        v.Ssid = Typed("Depot");
        v.Password = Typed("s3cret");
        v.WifiAuthentication = Chosen(1);
        v.WifiProtocol = Chosen(0);
        v.WifiEncryption = Chosen(2);
        v.Identity = "tech";
        v.Phase1 = "peap";
        v.Phase2 = "mschapv2";
        v.BackOffice = Chosen(1);
        v.LocalListSupport = Chosen(1);
        v.OfflinePolicy = Chosen(3);
        v.ChargeBoxId = Typed("EVSE-0042");
        v.ServerUrl = Typed("ws://ocpp.example.com/ocpp");
    });
}

const QByteArray kEverythingSettings = "Authentication Mode:3\n"
                                       "Maximum charging power:15\n"
                                       "Maximum charging duration:120\n"
                                       "Maximum charging SOC:80\n"
                                       "Time Zone:+05:45\n"
                                       "Default language:0\n"
                                       "DHCP Client:1\n"
                                       "IP address:192.168.1.20\n"
                                       "NetMask Address:255.255.255.0\n"
                                       "Gateway Address:192.168.1.1\n"
                                       "APN:internet\n"
                                       "SSID:Depot\n"
                                       "Password:s3cret\n"
                                       "Authentication:1\n"
                                       "Prorocol:0\n"
                                       "Encryption:2\n"
                                       "Identity:tech\n"
                                       "Phase1:peap\n"
                                       "Phase2:mschapv2\n"
                                       "Back Office:2\n"
                                       "Local list support:1\n"
                                       "Offline policy:3\n"
                                       "Charge Box ID:EVSE-0042\n"
                                       "Server URL:ws://ocpp.example.com/ocpp\n";

} // namespace

class tst_compose_configuration : public QObject {
    Q_OBJECT

private slots:
    void compose_data();
    void compose();
    void everythingHasEveryLine();
};

void tst_compose_configuration::compose_data()
{
    QTest::addColumn<TConfigValues>("values");
    QTest::addColumn<QByteArray>("expected");

    using V = TConfigValues;
    auto row = [](const char* name, const TConfigValues& values, const QByteArray& expected) {
        QTest::newRow(name) << values << expected;
    };

    // Whole files.
    row("off, nothing ticked", With([](V&) {}), kHead);
    row("OCPP mode and UTC+08:00", With([](V& v) {
            v.AuthenticationMode = Chosen(2);
            v.TimeZone = Chosen(27);
        }),
        kHead + "Authentication Mode:3\nTime Zone:+08:00\n");
    row("everything ticked, in label order", Everything(), kHead + kEverythingSettings);
    row("everything chosen, nothing ticked", With([](V& v) {
            v = Everything();
            // Every row of the table unticked, whatever its kind.
            for (const TConfigField& field : ConfigFields) {
                if (field.Choice)
                    (v.*field.Choice).Ticked = false;
                if (field.Text)
                    (v.*field.Text).Ticked = false;
            }
        }),
        kHead);

    // Factory default "On" writes nothing but the first two lines.
    row("factory default on, everything ticked", With([](V& v) {
            v = Everything();
            v.FactoryDefault = 1;
        }),
        "Model Name:QVXE25C5AWF\nFactory default:1\n");
    row("factory default on, no model name", With([](V& v) {
            v = Everything();
            v.FactoryDefault = 1;
            v.ModelName.clear();
        }),
        "Factory default:1\n");
    row("factory default none chosen", With([](V& v) {
            v.FactoryDefault = -1;
            v.AuthenticationMode = Chosen(0);
        }),
        "Model Name:QVXE25C5AWF\nFactory default:-1\nAuthentication Mode:0\n");
    row("no model name", With([](V& v) { v.ModelName.clear(); }), "Factory default:0\n");

    // System page codes.
    row("auth Tavik Card", With([](V& v) { v.AuthenticationMode = Chosen(0); }), kHead + "Authentication Mode:0\n");
    row("auth No Authentication", With([](V& v) { v.AuthenticationMode = Chosen(1); }),
        kHead + "Authentication Mode:2\n");
    row("auth ticked, none chosen", With([](V& v) { v.AuthenticationMode = Chosen(-1); }), kHead);
    row("power 10", With([](V& v) { v.MaxChargingPower = Chosen(0); }), kHead + "Maximum charging power:10\n");
    row("power 25", With([](V& v) { v.MaxChargingPower = Chosen(15); }), kHead + "Maximum charging power:25\n");
    row("duration No Limitation", With([](V& v) { v.MaxChargingDuration = Chosen(0); }),
        kHead + "Maximum charging duration:0\n");
    row("duration 1", With([](V& v) { v.MaxChargingDuration = Chosen(1); }), kHead + "Maximum charging duration:1\n");
    row("duration 255", With([](V& v) { v.MaxChargingDuration = Chosen(255); }),
        kHead + "Maximum charging duration:255\n");
    row("SOC Disable", With([](V& v) { v.MaxChargingSoc = Chosen(0); }), kHead + "Maximum charging SOC:0\n");
    row("SOC 100%", With([](V& v) { v.MaxChargingSoc = Chosen(2); }), kHead + "Maximum charging SOC:100\n");
    row("time zone UTC-12:00", With([](V& v) { v.TimeZone = Chosen(0); }), kHead + "Time Zone:-12:00\n");
    row("time zone UTC-09:30", With([](V& v) { v.TimeZone = Chosen(3); }), kHead + "Time Zone:-09:30\n");
    row("time zone UTC+00:00", With([](V& v) { v.TimeZone = Chosen(14); }), kHead + "Time Zone:+00:00\n");
    row("time zone UTC+14:00", With([](V& v) { v.TimeZone = Chosen(36); }), kHead + "Time Zone:+14:00\n");

    // Ethernet page: the address lines follow a DHCP client "Off" only, each
    // octet exactly as typed.
    row("DHCP On", With([](V& v) {
            v.DhcpClient = Chosen(0);
            v.IpAddress = {"192", "168", "1", "20"};
        }),
        kHead + "DHCP Client:0\n");
    row("DHCP ticked, none chosen", With([](V& v) {
            v.DhcpClient = Chosen(-1);
            v.IpAddress = {"192", "168", "1", "20"};
        }),
        kHead);
    row("DHCP Off, octets as typed", With([](V& v) {
            v.DhcpClient = Chosen(1);
            v.IpAddress = {"10", "0", "007", ""};
        }),
        kHead + "DHCP Client:1\nIP address:10.0.007.\nNetMask Address:...\nGateway Address:...\n");

    // 3G and Wi-Fi texts: present when not empty, blanks included.
    row("APN ticked, empty", With([](V& v) { v.Apn = Typed(""); }), kHead);
    row("APN of a blank", With([](V& v) { v.Apn = Typed(" "); }), kHead + "APN: \n");
    row("percent signs unchanged", With([](V& v) { v.Password = Typed("100%s%d%%"); }), kHead + "Password:100%s%d%%\n");
    row("protocol None, encryption TKIP", With([](V& v) {
            v.WifiProtocol = Chosen(3);
            v.WifiEncryption = Chosen(1);
        }),
        kHead + "Prorocol:3\nEncryption:1\n");

    // The identity lines belong to WPA-EAP and 802.1x only, each on its own
    // text, after the protocol and encryption lines.
    row("WPA-PSK with identity texts", With([](V& v) {
            v.WifiAuthentication = Chosen(0);
            v.Identity = "tech";
            v.Phase1 = "peap";
            v.Phase2 = "mschapv2";
        }),
        kHead + "Authentication:0\n");
    row("802.1x with Phase2 only", With([](V& v) {
            v.WifiAuthentication = Chosen(2);
            v.WifiProtocol = Chosen(1);
            v.WifiEncryption = Chosen(0);
            v.Phase2 = "mschapv2";
        }),
        kHead + "Authentication:2\nProrocol:1\nEncryption:0\nPhase2:mschapv2\n");
    row("WPA-EAP not ticked, identity texts", With([](V& v) {
            v.WifiAuthentication = {false, 1};
            v.Identity = "tech";
        }),
        kHead);

    // OCPP page codes.
    row("back office OCPP 1.5-S", With([](V& v) { v.BackOffice = Chosen(0); }), kHead + "Back Office:0\n");
    row("local list Disable, offline first", With([](V& v) {
            v.LocalListSupport = Chosen(0);
            v.OfflinePolicy = Chosen(0);
        }),
        kHead + "Local list support:0\nOffline policy:0\n");

    // Edit texts in the 8-bit code page: what it cannot hold becomes '?'.
    row("e acute", With([](V& v) { v.Ssid = Typed(QStringLiteral("Caf\u00e9")); }), kHead + "SSID:Caf\xe9\n");
    row("euro sign", With([](V& v) { v.Password = Typed(QStringLiteral("5\u20ac")); }),
        kHead
            + "Password:5\x80"
              "\n");
    row("outside the code page", With([](V& v) {
            v.ChargeBoxId = Typed(QStringLiteral("\u0100X"));
            v.ServerUrl = Typed(QStringLiteral("\u7db2"));
        }),
        kHead + "Charge Box ID:?X\nServer URL:?\n");

    // A text is cut at its first line break, as the window's edits cut
    // pasted text, so that no value can add a line of its own.
    row("model name with a line break", With([](V& v) { v.ModelName = "QVXE25C5AWF\nFactory default:1"; }), kHead);
    row("texts with line breaks", With([](V& v) {
            v.IpAddress = {"192\n9", "168", "1", "20"};
            v.DhcpClient = Chosen(1);
            v.Ssid = Typed("Depot\r\nPassword:x");
            v.Password = Typed("a\rb");
            v.WifiAuthentication = Chosen(1);
            v.Identity = "tech\nPhase1:x";
        }),
        kHead
            + "DHCP Client:1\nIP address:192.168.1.20\nNetMask Address:...\n"
              "Gateway Address:...\nSSID:Depot\nPassword:a\nAuthentication:1\nIdentity:tech\n");
    row("texts starting with a line break", With([](V& v) {
            v.Apn = Typed("\ninternet");
            v.WifiAuthentication = Chosen(2);
            v.Phase1 = "\npeap";
        }),
        kHead + "Authentication:2\n");
    // A NUL ends a text as well: the rest of the file must never depend on it.
    row("texts with a NUL", With([](V& v) {
            v.Apn = Typed(QString::fromUtf16(u"apn\0tail", 8));
            v.ChargeBoxId = Typed(QString::fromUtf16(u"\0CB", 3));
        }),
        kHead + "APN:apn\n");
    // Only CR, LF and NUL end a text; other breaks and separators are
    // ordinary characters, written as the code page holds them.
    row("vertical tab", With([](V& v) { v.Apn = Typed(QStringLiteral("a\vb")); }), kHead + "APN:a\vb\n");
    row("form feed", With([](V& v) { v.Apn = Typed(QStringLiteral("a\fb")); }), kHead + "APN:a\fb\n");
    row("NEL", With([](V& v) { v.Apn = Typed(QStringLiteral("a\u0085b")); }), kHead + "APN:a?b\n");
    row("line separator", With([](V& v) { v.Apn = Typed(QStringLiteral("a\u2028b")); }), kHead + "APN:a?b\n");
    row("paragraph separator", With([](V& v) { v.Apn = Typed(QStringLiteral("a\u2029b")); }), kHead + "APN:a?b\n");
    row("model name starting with a line break", With([](V& v) { v.ModelName = "\nQVXE25C5AWF"; }),
        "Factory default:0\n");
}

void tst_compose_configuration::compose()
{
    QFETCH(TConfigValues, values);
    QFETCH(QByteArray, expected);

    QCOMPARE(QByteArray::fromStdString(ComposeConfiguration(values)), expected);
}

void tst_compose_configuration::everythingHasEveryLine()
{
    const QString lacking = LineLacking(kHead + kEverythingSettings);
    QVERIFY2(lacking.isEmpty(), qPrintable(lacking));
}

QTEST_GUILESS_MAIN(tst_compose_configuration)
#include "tst_compose_configuration.moc"
