#pragma once
// Text from a file, a table or a server, made safe to print: a control
// character could otherwise clear the screen, set the window title or
// start a terminal's command sequence. C0 controls and DEL are shown as
// \x1b, C1 controls as \u009d.

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

// Every C0 control, DEL and C1 control escaped, and the line and paragraph
// separators U+2028 and U+2029 as \u2028 and \u2029; with `keepLineBreaks`
// the LF that ends or separates lines stays.
QString EscapeControls(const QString& text, bool keepLineBreaks = false);

// Text from outside as a message quotes it: in double quotes, at most its
// first `maxLength` characters (then "..."), control characters escaped.
QString QuotedExcerpt(const QString& text, qsizetype maxLength = 80);

// The one way text reaches a terminal: controls escaped as above, then in
// the terminal's own encoding.
std::string ForTerminal(const QString& text, bool keepLineBreaks = false);

// Text already in the terminal's encoding, such as a path as the user typed
// it, with its controls escaped. Text without controls is left byte for
// byte, so that a name in another encoding still names its file.
std::string LocalForTerminal(std::string_view localText);

// A name the system gives as bytes (a file's, from the command line or a
// folder) as text: in the system's encoding where it decodes, each byte
// that does not as \xff, and control characters escaped as above. Names
// that differ as bytes are shown differently.
QString ShownName(std::string_view localBytes);

// Whether the text holds a C0 control, DEL or a C1 control.
bool HasControls(const QString& text);

// The most of a server's own words that the program keeps of one text.
constexpr qsizetype kMaxServerText = 300;

// A text a server sent (an error's code and description, a reason phrase, a
// close reason, a message id, a fault), as the program takes it in: every
// line break and line or paragraph separator (CR, LF, VT, FF, NEL, U+2028,
// U+2029) escaped as above, so that it stays one line in whatever shows it,
// and cut once kMaxServerText characters are shown, with "\u2026" (so at
// most kMaxServerText + 6 in all). Other controls are left
// to each audience's own escaping. Bytes are read as UTF-8, and only as far
// as the bound needs.
QString BoundServerText(QStringView text);
QString BoundServerText(QByteArrayView utf8);

// JSON text with DEL and the C1 controls in its strings escaped as \u007f
// to \u009f; the JSON writer escapes C0 controls itself. Still valid JSON.
QByteArray EscapeJsonControls(const QByteArray& json);

// The URL as written with the password of its user information, if any,
// shown as *** ("ws://cb:***@host/ocpp"); everything else stays as it is.
QString MaskUrlPassword(const QString& url);

// Whether the URL as written carries a password.
bool UrlHasPassword(const QString& url);

// Text for the commissioning record, drawn and in its metadata: every C0
// control, DEL and C1 control shown as its code as above, and so are the
// marks and overrides that steer the direction of the text after them
// (U+200E, U+200F, U+061C, U+202A to U+202E, U+2066 to U+2069), so that a
// name cannot turn the page's text around, and the line and paragraph
// separators U+2028 and U+2029, so that it cannot start a line of its own.
QString RecordText(const QString& text);
