#pragma once
// The maker's company-id pages: a new company database id, the check of an existing one
// and the notice that a new installation uses its id.
#include <QString>
#include <functional>

// A new id from the service; "" when it cannot be reached or the page fails.
QString GetNewCompanyID();
// True exactly when the service answers "True" for the id; otherwise message 346 is shown.
bool ValidateCompanyID(const QString& id);
// What is wrong with an Instance ID typed to join a company: not of the form, not held by
// the data service, or the service not answering or refusing this computer; "" when the
// service holds it. *idAtFault tells the first two from the rest. Shows nothing.
QString InstanceIdProblem(const QString& id, bool* idAtFault = nullptr);
// The question after a problem: message 346 ("not valid") only where the id is at fault; a
// check that could not be made blames nothing the clerk typed.
QString InstanceIdRetryPrompt(const QString& problem, bool idAtFault);
// Sent once after a new id is obtained; the reply is not read.
void SendInstallationNotice(const QString& id);

// The set-up ends the program when no company database can be had. Tests replace the end
// to see it; an empty function restores the real one.
void SetProgramEnd(std::function<void()> end);
void EndProgram();
