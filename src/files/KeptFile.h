// One file the player keeps: the options, the progress record, the timer's counts, and every
// later kind (a run's replay, the best run) through the same door. Whatever the file or its
// path holds, nothing the player keeps is lost:
//   - only a regular file is read or written; a folder, a device, a pipe or a socket named as
//     one is refused once, in one line, and left exactly as it is;
//   - a symbolic link is followed: the file it names is written, beside itself, and the link
//     stays a link;
//   - every write is whole or nothing (see FileWrite.h);
//   - a file that cannot be used is moved aside before anything is written over it, and a
//     kept-aside copy is never overwritten: when no name is left for one, the file is not
//     written at all and the player is told;
//   - only the copy of the game that holds the folder's lock writes (FolderLock.h); a second
//     copy reads, plays and says once why it keeps nothing;
//   - temporary files left by an interrupted write are removed when the file is opened.
// Every line it says starts with "tumblecrag: ".
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/FolderLock.h"

namespace tc {

class KeptFile {
public:
    using Log = std::function<void(std::string_view)>;

    // No file: nothing is read or written.
    KeptFile() = default;
    // `what` names the file in what is said ("progress", "settings", "timer"). Takes this
    // copy's lock on the file's folder (making the folder when missing), and refuses at once a
    // path that cannot hold a file.
    KeptFile(std::string path, std::string what, Log log);

    bool on() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

    struct Reading {
        std::optional<std::string> text;  // the whole file, when it could be read
        bool missing = false;             // there is no file yet: no problem at all
        std::string problem;              // otherwise, why it could not be read
    };
    // Reads the whole file, at most `limit` bytes. A regular file that cannot be read (too
    // large, no permission) answers its problem; its owner decides whether to refuse it.
    Reading read(std::size_t limit);

    // The file as it stands cannot be used (`why`): it is moved aside now, as "<file>.bad" and
    // so on, and that is said in one line. When it cannot be moved aside it is never written
    // in this run, and the line says so.
    void refuse(const std::string& why);
    // The same, but the move waits for the first write: a file the game only reads (options
    // written by hand) stays where it is until the game has something new to put there.
    void refuseBeforeWrite();

    // Writes `text` whole or not at all; false when it was not written. A failure is said
    // once, and again only after a write has succeeded in between.
    bool write(std::string_view text);

    // Whether this copy writes the file: the path can hold one, nothing unusable sits there
    // that could not be moved aside, and no other copy holds the folder.
    bool mayWrite() const;
    // Whether the path cannot hold a file at all (said once already): files kept beside this
    // one need not say it again.
    bool unusable() const { return unusable_; }
    // Why, in a few words ("a part of its path is not a folder"); empty while usable.
    const std::string& unusableWhy() const { return unusableWhy_; }
    // The folder's lock, for the kinds of kept files that live beside this one; nothing for
    // a file that is off or refused.
    std::shared_ptr<FolderLock> lock() const { return lock_; }

private:
    void say(const std::string& line) const;

    std::string path_;
    std::string what_;
    Log log_;
    std::shared_ptr<FolderLock> lock_;
    bool unusable_ = false;     // the path cannot hold a file: never read again, never written
    std::string unusableWhy_;
    bool blocked_ = false;      // an unusable file could not be moved aside: never written
    bool asideFirst_ = false;   // move the file aside before the next write
    bool failing_ = false;      // the last write failed and was said
};

}  // namespace tc
