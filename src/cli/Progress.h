#pragma once
// A progress bar on the terminal for work that takes longer than a moment:
// nothing shows before half a second has passed, and the bar is redrawn at
// most ten times a second on one line, which is cleared at the end.

#include <QElapsedTimer>

#include <ostream>
#include <string>

class TProgress {
public:
    // With `shown` false (not a terminal, or asked to be quiet) nothing is
    // ever drawn.
    TProgress(std::ostream& out, bool shown);
    ~TProgress();
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // `done` of `total` steps of the named work are done.
    void Show(const std::string& work, long done, long total);
    // The same at once, without the first half second's wait, with how many
    // are still waiting and the time since the start: for work whose steps
    // each may take long.
    void ShowCounts(const std::string& work, long done, long total);
    // Clears the bar's line, if one was drawn.
    void Clear();

private:
    std::ostream& Out;
    bool Shown;
    bool Drawn = false;
    QElapsedTimer Started;
    qint64 LastDrawn = 0;
    void Draw(const std::string& work, long done, long total, const std::string& more);
};

// Whether the standard error stream is a terminal.
bool StandardErrorIsTerminal();
