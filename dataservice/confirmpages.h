#pragma once
// The drivers' confirmation service: the response links of the dispatch e-mails record a
// driver's answer, and the company's program fetches the answers and has them deleted.
// The answers are kept in a file of their own in the data folder (ConfirmStatus.sqlite),
// apart from the company databases, keyed by the company's instance ID (its id).
#include "companystore.h"
#include "serviceconfig.h"
#include "servicepage.h"

#include <string>
#include <string_view>

// True for kp/Confirm_Status.asp and kp/Confirm_Status_Get.asp, in any case.
bool IsConfirmPage(std::string_view path);
// query: the raw text after "?".
//  Confirm_Status.asp?i=&r=&em=&dr=&a=&st=&dm=&sig=  records an answer when sig holds
//                                                (responselinks.h) and dm is the job's
//                                                current dispatch mark (dispatchmark.h;
//                                                no dm: the job has none), and shows the
//                                                driver a page; an earlier dispatch is 409;
//  Confirm_Status.asp?i=&md5=&a=Delete           deletes the answers already handed out;
//  Confirm_Status_Get.asp?i=&md5=                the answers not yet deleted, each record
//                                                "number,reservation,status,action,mark|";
//  Confirm_Sign.asp?i=&md5=&n=&k1=&r1=&em1=&dr1=&a1=&st1=&dm1=...[&was=]
//                                                the company's signatures (k "link") or
//                                                short tokens (k "short") of n links:
//                                                "OK|honoured|v1|...|vn" (linkkeys.h);
//  A.asp?t=                                      a short link's answer, as Confirm_Status.
// md5 is the company's request signature, as on the statement page; without it 403.
// A link's sig holds under the company's key or the service's own ResponseLinkKey.
ServiceReply ConfirmPage(const ServiceConfig& config, CompanyStore& store, std::string_view path,
    std::string_view query);

// A status text as it is stored: without ",", "|", "<", ">" and control characters, which
// would break the fetch reply, and without surrounding blanks.
std::string CleanAnswerText(std::string_view utf8);
