#pragma once
// Where things live: the program folder (read-only seed data), the settings folder
// (what Windows called its own folder), and path helpers.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// $VELMORA_HOME, else the folder of the running executable. No trailing slash.
std::string programFolder();
// $VELMORA_WINDIR, else $XDG_CONFIG_HOME/velmora, else ~/.config/velmora; created when missing.
std::string settingsFolder();
// A settings file opened by bare name ("Velmora.ini") lives in the settings folder.
std::string settingsFile(std::string_view bareName);
// $XDG_DATA_HOME/velmora, else ~/.local/share/velmora (not created here).
std::string dataFolder();
// A folder of this process's own (mode 0700) made inside base (the system temp folder when
// base is empty), removed with everything in it when the program ends. Made once per base;
// empty when it cannot be made.
std::string privateTempFolder(const std::string& base = std::string());
// A new folder readable only by the user, with a unique name inside base; empty when it
// cannot be made. The caller removes it. Made inside a folder of this process's own, it goes
// with that one when the program is killed. hidden: its name begins with a dot, for a folder
// made among the user's own files.
std::string makeUniquePrivateFolder(const std::string& base, bool hidden = false);
// The same, holding a locked owner file for as long as this process keeps it, so a later
// start can tell it from a live program's folder once this process is gone. The first one
// made in a base starts a sweep of the folders there whose programs have gone (see
// sweepAbandonedPrivateFoldersAside). The caller removes it with removeOwnedPrivateFolder.
std::string makeOwnedPrivateFolder(const std::string& base, bool hidden = false);
void removeOwnedPrivateFolder(const std::string& dir);
// Removes the private folders in base (by their names, never through a link, the user's own)
// whose owner file is no longer locked: their program has ended without removing them. A
// folder without an owner file stays.
void removeAbandonedPrivateFolders(const std::string& base);
// The same on a thread of its own, so nothing waits for it: at start for the system's temp
// folder, and with the first owned folder in any other place. A folder made meanwhile is
// safe from it (its owner file is locked before it is there to be seen).
void sweepAbandonedPrivateFoldersAside(const std::string& base);
// Ends the sweeps under way, as the program ends; what one left goes at the next start.
void stopPrivateFolderSweeps();
// Removes the private temporary folders made so far (also run at exit).
void removePrivateTempFolders();
// Whether the path lies inside one of the private temporary folders made so far.
bool inPrivateTempFolder(const std::string& path);
// Whether the path lies inside the folder, both written alike (absolutePath).
bool insideFolder(std::string_view path, std::string_view folder);

// Joins with '/', turning stored backslash separators into '/'.
std::string joinPath(std::string_view a, std::string_view b);
std::string nativePath(std::string_view p);  // '\\' -> '/'
std::string fileNameOf(std::string_view path);
std::string folderOf(std::string_view path);  // without trailing slash
std::string changeExtension(std::string_view path, std::string_view ext);  // ext with its dot
// The extension of the path's last part with its dot, in lower case; empty when it has none
// (a dot that begins or ends the name is none).
std::string extensionOf(std::string_view path);
// The path made absolute against the working folder, "." and ".." taken out; empty stays empty.
std::string absolutePath(std::string_view path);

bool fileExists(const std::string& path);
bool folderExists(const std::string& path);
// Exact name first, then a case-insensitive match in the same folder; empty when none.
std::string findFileNoCase(const std::string& path);
bool canOpenForReading(const std::string& path);
// Why the path cannot be opened as a file to read, or "" when it can: "File not found" when
// nothing is there, else the path with the reason (no permission, a folder, a FIFO or
// device, a file of no size that holds bytes all the same, as in /proc). Never waits: a
// FIFO without a writer is refused, not opened.
std::string unreadableReason(const std::string& path);
bool createFolders(const std::string& path);  // with missing parents
bool removeFile(const std::string& path);
bool renameFile(const std::string& from, const std::string& to);
std::vector<std::string> listFiles(const std::string& folder);  // plain files, names only, sorted

// Whether an atomic write waits until its bytes are on the disk before the rename. A saved
// document does. A scratch file that a program reads at once (a fed file, a copy for a
// database, a batch output) need not: the rename still replaces the file whole, and the
// wait for the disk can cost more than the writing on a busy machine.
enum class Sync { ToDisk, None };

// Writes to a temporary file in the target's folder and renames it over the target, so a
// failed write leaves the previous file as it was.
bool writeFileAtomic(const std::string& path, std::string_view bytes);
// The same, with the system's reason for a failure in `reason`.
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string& reason);
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string& reason, Sync sync);
// The same for a text made piece by piece, so a large one is never held whole: `fill`
// writes at most `room` bytes at `to` and returns how many, 0 once all is given.
bool writeFileAtomic(const std::string& path, const std::function<size_t(char* to, size_t room)>& fill,
                     std::string& reason);
bool writeFileAtomic(const std::string& path, const std::function<size_t(char* to, size_t room)>& fill,
                     std::string& reason, Sync sync);
// The same for a text whose pieces are made elsewhere: `next` gives the next piece, valid
// until it is called again, and an empty one at the end.
bool writeFileAtomic(const std::string& path, const std::function<std::string_view()>& next, std::string& reason,
                     Sync sync);

}  // namespace plat
