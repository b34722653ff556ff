#pragma once
// The maker's promotion pages, /Kp/Promotions/Promotions.asp and Promotions2.asp, which the
// promotions window shows: the files Promotions.html and Promotions2.html of the folder
// "Promotions" of the data folder, or a plain page saying there is none.
#include "serviceconfig.h"
#include "servicepage.h"

#include <string_view>

bool IsPromotionPage(std::string_view path);
ServiceReply PromotionPage(const ServiceConfig& config, std::string_view path);
