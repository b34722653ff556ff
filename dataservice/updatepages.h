#pragma once
// The maker's update pages: the version list and the installers with their signatures,
// served from the folder "Downloads" of the data folder, and the version history page.
#include "serviceconfig.h"
#include "servicepage.h"

#include <filesystem>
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

// A file's bytes for a page (at most the largest installer); false when it is no readable
// regular file.
bool ReadServedFile(const std::filesystem::path& file, std::string& bytes);
