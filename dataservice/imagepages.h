#pragma once
// The pictures of the response links in the drivers' dispatch e-mails, /Kp/Images/<name>,
// one set per language the system ships (resources/responseimages).
#include "servicepage.h"

#include <string_view>

bool IsImagePage(std::string_view path);
// The image as image/gif; 404 for a name that is not shipped.
ServiceReply ImagePage(std::string_view path);
