#include "cli/Progress.h"

#include "text/NativeFiles.h"

namespace {

constexpr qint64 kDelayMs = 500;
constexpr qint64 kRedrawMs = 100;
constexpr long kBarWidth = 30;

} // namespace

TProgress::TProgress(std::ostream& out, bool shown)
    : Out(out)
    , Shown(shown)
{
    Started.start();
}

TProgress::~TProgress() { Clear(); }

void TProgress::Show(const std::string& work, long done, long total)
{
    if (!Shown || total <= 0)
        return;
    const qint64 now = Started.elapsed();
    // Drawn again at most every tenth of a second, also after a message
    // cleared the bar.
    if (now < kDelayMs || (LastDrawn != 0 && now - LastDrawn < kRedrawMs && done < total))
        return;
    LastDrawn = now;
    Drawn = true;
    const long filled = done * kBarWidth / total;
    Out << '\r' << work << " [" << std::string(size_t(filled), '#') << std::string(size_t(kBarWidth - filled), '.')
        << "] " << done << '/' << total << std::flush;
}

void TProgress::Clear()
{
    if (!Drawn)
        return;
    // Back to the start of the line and erase it.
    Out << "\r\033[K" << std::flush;
    Drawn = false;
}

bool StandardErrorIsTerminal() { return Native::IsTerminal(2); }
