/*
 * Guards one kept file: the constructor settles whether the path can hold a file and takes the
 * folder's lock, and later calls go by the flags and that lock. The owner reads first, judges the
 * text itself, and calls refuse or refuseBeforeWrite for a file it cannot use before it calls
 * write, because write replaces the regular file it finds. Nothing here clears unusable_ or
 * blocked_ once set, so writing then stays off.
 */
#include "files/KeptFile.h"

#include "files/FileRead.h"
#include "files/FileWrite.h"

namespace tc {

KeptFile::KeptFile(std::string path, std::string what, Log log)
    : path_(std::move(path)), what_(std::move(what)), log_(std::move(log)) {
    if (path_.empty()) return;
    // Checked before the lock is asked for, since FolderLock::of may make folders, and a refused
    // path should cause none to be made.
    const Landing at = landingOf(path_);
    if (!at.problem.empty()) {
        unusable_ = true;
        unusableWhy_ = at.problem;
        say(what_ + " will not be kept: " + at.path + ": " + at.problem + " (left as it is)");
        return;
    }
    lock_ = FolderLock::of(folderOf(path_));
    switch (lock_->state()) {
        case FolderLock::State::NoFolder:
            unusable_ = true;
            unusableWhy_ = lock_->problem();
            say(what_ + " will not be kept: " + lock_->problem());
            return;
        // unusable_ stays false here, so read still works; the lock's state alone makes mayWrite
        // false.
        case FolderLock::State::OtherCopy:
            if (FolderLock::firstToTellOfOtherCopy())
                say("another copy of the game is running with the files in " + lock_->folder() +
                    ": this one plays on but keeps neither progress nor options");
            return;
        case FolderLock::State::Held:
        case FolderLock::State::Unlockable: break;
    }
    // Reached only by a copy that may write: under another copy's lock, a temporary file may
    // belong to a write still going on.
    removeStaleTemporaries(path_);
}

void KeptFile::say(const std::string& line) const {
    if (log_) log_("tumblecrag: " + line);
}

bool KeptFile::mayWrite() const { return on() && !unusable_ && !blocked_ && lock_ && lock_->mayWrite(); }

KeptFile::Reading KeptFile::read(std::size_t limit) {
    Reading r;
    if (!on() || unusable_) {
        r.missing = true;
        return r;
    }
    std::string text;
    const FileRead f = readRegularFile(path_, limit, text);
    if (f.ok()) {
        r.text = std::move(text);
    } else if (f.outcome == FileRead::Missing) {
        r.missing = true;
    } else if (f.notAFile) {
        // Put there since the file was opened: as unusable as if it had been there from the start.
        unusable_ = true;
        unusableWhy_ = f.problem;
        say(what_ + " will not be kept: " + path_ + ": " + f.problem + " (left as it is)");
        r.missing = true;
    } else {
        // A regular file that is too large or may not be read: no flag changes, so the owner can
        // still have it moved aside.
        r.problem = f.problem;
    }
    return r;
}

void KeptFile::refuse(const std::string& why) {
    if (!on() || unusable_) return;
    const std::string refused = what_ + " refused: " + path_ + ": " + why;
    if (!mayWrite()) {
        say(refused);  // not this copy's to move
        return;
    }
    std::string problem;
    if (const auto aside = keepAside(path_, problem)) {
        say(refused + "; kept as " + *aside);
        return;
    }
    // From here mayWrite is false, so no later write can replace the file that could not be moved.
    blocked_ = true;
    say(refused + "; it cannot be moved aside (" + problem + "), so it is left as it is and " + what_ +
        " will not be written");
}

void KeptFile::refuseBeforeWrite() { asideFirst_ = on() && !unusable_; }

bool KeptFile::write(std::string_view text) {
    if (!mayWrite()) return false;
    if (asideFirst_) {
        // Cleared before the move so that it is tried once: left set, the next write would move
        // aside the file just written.
        asideFirst_ = false;
        std::string problem;
        // "no such file" is keepAside's own wording, matched exactly: with the old file already
        // gone there is nothing to keep and the write goes on, while another problem blocks it.
        if (const auto aside = keepAside(path_, problem)) {
            say(what_ + ": the old file is kept as " + *aside);
        } else if (problem != "no such file") {
            blocked_ = true;
            say(what_ + ": the old file " + path_ + " cannot be moved aside (" + problem + "), so it is left as it is and " +
                what_ + " will not be written");
            return false;
        }
    }
    const FileWrite w = writeWholeFile(path_, text);
    // Fail, fail, succeed, fail says two lines, for the first and the last. failing_ plays no part
    // in mayWrite, so a failed write does not stop the next try.
    if (!w.ok && !failing_) say(what_ + ": " + w.problem);
    failing_ = !w.ok;
    return w.ok;
}

}  // namespace tc
