#pragma once
// The maker's update pages: the version list and the installers with their signatures,
// served from the folder "Downloads" of the data folder, and the version history page.
#include "serviceconfig.h"
#include "servicepage.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// True for /Kp/Downloads/<file> and /Kp/getversionlog.asp.
bool IsUpdatePage(std::string_view path);
// query: the raw text after "?".
ServiceReply UpdatePage(const ServiceConfig& config, std::string_view path, std::string_view query);

// A file name the downloads folder may answer for: letters, digits, ".", "_", "-", not
// starting with "."; nothing that could leave the folder.
bool SafeDownloadName(std::string_view name);
// A path below the downloads folder: safe names joined by "/" (SQL_Repository/Mendrel.txt).
bool SafeDownloadPath(std::string_view path);

enum class ServedFile { Read, Missing, Refused, TooLarge };
// The bytes of a file below folder for a page; relative is one or more names joined by "/".
// Only a regular file that is no link, reached through folders that are no links, is read
// (Refused otherwise, as for a part "..", "." or empty, or a file of more than one link);
// Missing when a part is not there.
ServedFile ReadServedFile(const std::filesystem::path& folder, std::string_view relative,
    std::uintmax_t maxBytes, std::string& bytes);
// The same, the bytes shared with every reply that holds this version of the file.
ServedFile ReadSharedServedFile(const std::filesystem::path& folder, std::string_view relative,
    std::uintmax_t maxBytes, std::shared_ptr<const std::string>& bytes);
