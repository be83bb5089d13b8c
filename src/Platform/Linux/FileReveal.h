#pragma once

#include <QtDBus/QDBusConnection>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qelvane::FileReveal {

// "file://" and the absolute path with every byte but the unreserved ones and "/" percent-encoded.
std::string fileURI(const std::filesystem::path& file);
// How the folder of `file` is opened when no file manager answers: xdg-open with the folder as its one
// argument (never shell text).
std::vector<std::string> folderCommand(const std::filesystem::path& file);
// Starts `argv` (looked up on PATH) without a shell and reaps it when it ends; false when it could not start.
bool spawn(const std::vector<std::string>& argv);

// Shows `file` selected in the file manager: org.freedesktop.FileManager1.ShowItems with the file's URI on
// `bus`, asked without waiting; when that call fails, the folder opens through `fallback` (spawn of
// folderCommand by default). Needs a running Qt event loop for the answer.
void reveal(const std::filesystem::path& file, QDBusConnection bus = QDBusConnection::sessionBus(),
            std::function<void(const std::vector<std::string>&)> fallback = {});

} // namespace qelvane::FileReveal
