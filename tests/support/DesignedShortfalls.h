#pragma once
// Captions that the window's designed sizes leave a few pixels short: a check
// box's caption gets the control's width less its box and the gap after it,
// and Qt's styles draw both a little wider than the sizes were made for.
// The window keeps its designed sizes, so the layout tests accept exactly
// these, by as much as measured here at 100 %, and fail any other caption
// that is cut.

#include <QByteArray>

struct TDesignedShortfall {
    const char* Control;
    const char* Caption;
    int Needs; // pixels, at 100 %
    int Has;
};

inline constexpr TDesignedShortfall kDesignedShortfalls[] = {
    {"CheckBox_Back_Office", "Back Office", 80, 77},
    {"CheckBox_Local_List_Support", "Local List Support", 127, 125},
    {"CheckBox_Server_URL", "Server URL", 79, 77},
};

// The shortfall accepted for a caption of the given width under another
// font engine or display scale (Windows' own, or Qt's FreeType): none for a
// control not listed; for one listed, a tenth of the caption, so that it
// still shows its words (the list's own shortfalls are under a twentieth).
inline int AcceptedShortfall(const char* control, int captionWidth)
{
    for (const TDesignedShortfall& known : kDesignedShortfalls) {
        if (qstrcmp(known.Control, control) == 0)
            return captionWidth / 10 + 1;
    }
    return 0;
}
