// Two copies of the game sharing the player's files: the first one to start keeps them, the
// others play without writing, so no copy's closing save silently undoes what another kept.
// The claim is an advisory lock (flock) on the folder itself, held for the whole run and let
// go by the system when the copy ends, however it ends: nothing is left behind to clean up,
// and a copy that crashed never locks the next one out.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tc {

class FolderLock {
public:
    enum class State {
        Held,        // this copy keeps the folder's files
        OtherCopy,   // another running copy keeps them: this one writes nothing there
        NoFolder,    // the folder is missing and cannot be made: nothing can be kept there
        Unlockable,  // a file system without locks: this copy writes as it would alone
    };

    // This copy's lock on `folder`, made (with its missing parents) when it does not exist yet.
    // Every kept file of one folder shares one lock: the system's lock belongs to the open
    // folder, so a second open of the same folder in the same copy would find the first one
    // in its way. The lock lasts while anything holds the answer.
    static std::shared_ptr<FolderLock> of(const std::string& folder);

    // Whether another running copy of the game holds a folder this copy asked for.
    static std::optional<std::string> otherCopyFolder();

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    // May this copy write the folder's files? Also what a new kind of kept file asks before
    // it writes anything under the folder.
    bool mayWrite() const { return state_ == State::Held || state_ == State::Unlockable; }
    const std::string& folder() const { return folder_; }
    // For NoFolder and Unlockable: why, in a few words.
    const std::string& problem() const { return problem_; }

    // True the first time it is asked in this copy: another copy is said once, however many
    // folders the two share.
    static bool firstToTellOfOtherCopy();

    // Locks `folder` with an open of its own, outside the sharing above: what another copy
    // of the game does. For tests and for the sharing itself.
    static std::unique_ptr<FolderLock> lockAlone(const std::string& folder);

private:
    FolderLock() = default;

    std::string folder_;
    State state_ = State::NoFolder;
    std::string problem_;
    int fd_ = -1;
    unsigned long long device_ = 0, inode_ = 0;
    friend struct FolderLocks;
};

}  // namespace tc
