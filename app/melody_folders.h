// Where the file dialogs start: the melodies shipped beside the program, and
// the user's own melodies folder.
//
// Data flow: Open starts in the shipped folder. Save asks SaveStartFolder,
// a pure rule over the shipped folder, whether the user can write there and
// the environment's XDG_DATA_HOME and HOME; PrepareSaveFolder feeds it from
// the running process and creates the user's folder when the rule picks it.
// An installed program's folder belongs to root, so a user's melodies go to
// $XDG_DATA_HOME/quillora/melodies (~/.local/share/quillora/melodies by
// default), as the XDG base-directory rules place an application's data.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillora {

// The user's own melodies folder: `xdgDataHome`/quillora/melodies when
// `xdgDataHome` is an absolute path, else `home`/.local/share/quillora/
// melodies (an unset, empty or relative XDG_DATA_HOME is ignored, as the
// XDG rules say). Empty when `home` is not an absolute path either.
std::filesystem::path UserMelodiesFolder(std::string_view xdgDataHome,
                                         std::string_view home);

// The folder Save's dialog starts in: `shipped` when the user can write
// there (`shippedWritable`: a build tree, an install of the user's own),
// else the user's own folder (UserMelodiesFolder), or `shipped` when the
// environment names no home at all.
std::filesystem::path SaveStartFolder(const std::filesystem::path& shipped,
                                      bool shippedWritable,
                                      std::string_view xdgDataHome,
                                      std::string_view home);

// The user's own melodies folder for the running process: XDG_DATA_HOME and
// HOME from the environment, the account's home folder when HOME is unset
// or empty.
std::filesystem::path CurrentUserMelodiesFolder();

// True when `folder` is a folder the running process may create files in.
bool IsWritableFolder(const std::filesystem::path& folder);

// Creates `folder` and every missing folder above it, each new one readable
// by its owner only (mode 0700, as the XDG rules ask of data folders);
// folders that exist are left as they are. True when `folder` is a folder
// afterwards.
bool CreatePrivateFolders(const std::filesystem::path& folder);

// Where Save's dialog starts for the running process: SaveStartFolder over
// `shipped`, its writability and the environment. The user's folder is
// created when picked; when that fails, the nearest folder above it that
// exists is returned instead, so that the dialog still opens somewhere near.
std::filesystem::path PrepareSaveFolder(const std::filesystem::path& shipped);

}  // namespace quillora
