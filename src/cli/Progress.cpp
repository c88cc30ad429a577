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
    Draw(work, done, total, {});
}

void TProgress::ShowCounts(const std::string& work, long done, long total)
{
    if (!Shown || total <= 0)
        return;
    const qint64 now = Started.elapsed();
    if (Drawn && now - LastDrawn < kRedrawMs && done < total)
        return;
    LastDrawn = now;
    Draw(work, done, total, ", " + std::to_string(total - done) + " waiting, " + std::to_string(now / 1000) + " s");
}

void TProgress::Draw(const std::string& work, long done, long total, const std::string& more)
{
    Drawn = true;
    const long filled = done * kBarWidth / total;
    // The line is erased first: a shorter line leaves nothing behind.
    Out << "\r\033[K" << work << " [" << std::string(size_t(filled), '#')
        << std::string(size_t(kBarWidth - filled), '.') << "] " << done << '/' << total << more << std::flush;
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
