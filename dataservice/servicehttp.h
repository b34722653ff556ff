#pragma once
// The HTTP(S) server of the data service on Boost.Beast: a pool of threads that read
// requests, hand their target to the pages and write the reply.
#include "companystore.h"
#include "serviceconfig.h"

#include <functional>
#include <string>

// Binds, prints "listening on <host>:<port>" and serves until SIGTERM or SIGINT.
// Returns the exit status.
int RunHttpService(const ServiceConfig& config, CompanyStore& store);
