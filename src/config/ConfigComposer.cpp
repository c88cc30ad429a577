/*
 * Walks the ConfigFields table in order and appends a line for each field that counts as present.
 * The field's kind decides which member of the record is read and what presence means: a valid
 * choice, a ticked edit with text, or a condition on another setting. Conditions shared by several
 * fields are worked out once, before the loop.
 */
#include "config/ConfigComposer.h"

#include "config/ConfigFields.h"
#include "text/LineEnds.h"

#include <string>

namespace {

class Composer {
public:
    void Line(ConfigLabel label, const AnsiString& value)
    {
        FText.append(ConfigLabels[label]).append(value).push_back('\n');
    }

    // Moves the text out, so the composer is finished after this call.
    AnsiString Take() { return std::move(FText); }

private:
    AnsiString FText;
};

// A ticked drop-down with an item of its list chosen.
bool Chosen(const TConfigChoice& choice, const OptionList& list)
{
    // The test for a negative index must come before the cast, which would turn -1 into a huge
    // size_t.
    return choice.Ticked && choice.Index >= 0 && static_cast<size_t>(choice.Index) < list.size();
}

// An empty octet keeps its dots: "10", "", "0", "1" gives "10..0.1".
AnsiString Octets(const TOctetTexts& octets)
{
    AnsiString text = TextValue(octets[0]);
    for (size_t i = 1; i < octets.size(); ++i)
        text.append(".").append(TextValue(octets[i]));
    return text;
}

} // namespace

AnsiString TextValue(const QString& text) { return ToAnsi(FirstLine(text).toString()); }

AnsiString ComposeConfiguration(const TConfigValues& v)
{
    Composer out;
    const bool staticAddress = HasStaticAddress(v);
    // The identity lines follow "WPA-EAP" and "802.1x", each on its own text.
    const bool identityCalled = Chosen(v.WifiAuthentication, WifiAuthenticationItems)
        && AuthenticationNeedsIdentity(v.WifiAuthentication.Index);

    for (const TConfigField& field : ConfigFields) {
        switch (field.Kind) {
        case TFieldKind::ModelName:
            if (const AnsiString text = TextValue(v.*field.Plain); !text.empty())
                out.Line(field.Label, text);
            break;
        case TFieldKind::FactoryDefault:
            // Written whatever its value. For "On" the return leaves out every row that follows in
            // the table, so the row order matters here.
            out.Line(field.Label, IntToAnsi(v.*field.Number));
            // "On" writes the factory settings only.
            if (v.*field.Number == kFactoryDefaultOn)
                return out.Take();
            break;
        case TFieldKind::Choice:
            // Chosen keeps the index inside the list before Code sees it; code functions such as
            // TimeZone index a table with no check of their own.
            if (const TConfigChoice& choice = v.*field.Choice; Chosen(choice, *field.Items))
                out.Line(field.Label, field.Code(choice.Index));
            break;
        case TFieldKind::Text:
        case TFieldKind::WholeNumber:
            if (const TConfigText& text = v.*field.Text; text.Ticked) {
                if (const AnsiString value = TextValue(text.Text); !value.empty())
                    out.Line(field.Label, value);
            }
            break;
        case TFieldKind::Address:
            // The three address lines come together, whatever their edits hold.
            if (staticAddress)
                out.Line(field.Label, Octets(v.*field.Octets));
            break;
        case TFieldKind::IdentityText:
            if (const AnsiString text = TextValue(v.*field.Plain); identityCalled && !text.empty())
                out.Line(field.Label, text);
            break;
        }
    }
    return out.Take();
}
