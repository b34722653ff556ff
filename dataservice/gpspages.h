#pragma once
// The maker's GPS pages: the company's device list, kept per company in the data folder
// (GpsDevices/<id>.txt, "device,api|device,api|..."), and the map of the drivers'
// positions, here a plain list of each device's driver, latitude and longitude.
#include "companystore.h"
#include "serviceconfig.h"
#include "servicepage.h"

#include <string_view>

// True for /Kp/gps/retrieve_gps_device_keys.asp and /Kp/gps/, in any case.
bool IsGpsPage(std::string_view path);
// query: the raw text after "?".
//  retrieve_gps_device_keys.asp?i=<id>   the company's list; empty when it has none
//  /Kp/gps/?q1a=&q1b=&q1c=&...&NoC=<n>   the map page
ServiceReply GpsPage(const ServiceConfig& config, CompanyStore& store, std::string_view path,
    std::string_view query);
