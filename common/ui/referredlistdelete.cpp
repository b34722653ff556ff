/*
 * Runs the dialogue around deleting one record: read what refers to it, then either offer to set
 * it inactive or confirm and delete. The database work is done by the three callbacks in steps,
 * and their outcomes decide which box is shown and whether the caller must read its list again.
 */
#include "referredlistdelete.h"

#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "unitwords.h"

bool DeleteOrOfferInactive(const SeenRow& row, const ReferredDeleteSteps& steps)
{
    const QString title = MessageText(27);
    const QString what = SentenceStart(row.what);
    // A second round only after a reference was added between the read and the delete.
    for (int round = 0; round < 2; ++round) {
        const std::optional<QString> refs = steps.read();
        if (!refs) {
            MsgBox(OnlineFailureMessage(QStringLiteral("%1 was not deleted.").arg(what)),
                vbOKOnly | vbExclamation, title);
            return false;
        }
        // The second round can end here too: the user agreed to delete, but is now offered Set
        // Inactive because a new reference turned up.
        if (!refs->isEmpty()) {
            if (MsgBox(QStringLiteral("%1 cannot be deleted, as other records refer to it: "
                                      "%2.\n\nSet it inactive instead?")
                           .arg(what, *refs),
                    vbYesNo | vbExclamation, title)
                != vbYes)
                return false;
            const WriteUnit inactive = steps.setInactive();
            if (inactive.outcome() == WriteUnit::Outcome::Done)
                return true;
            MsgBox(SeenRowRefusal(inactive, row, QStringLiteral("set inactive")),
                vbOKOnly | vbExclamation, title);
            // Nothing was written, yet a row changed by someone else makes the listed one stale,
            // so the list is still read again.
            return inactive.seenRowChanged();
        }
        // Asked in the first round only, so a retry does not repeat a question already answered.
        if (round == 0 && MsgBox(MessageText(26), vbOKCancel | vbQuestion, title) != vbOK)
            return false;
        const WriteUnit removed = steps.remove();
        if (removed.outcome() == WriteUnit::Outcome::Done)
            return true;
        // A reference stored since the read: read again, and say what refers now.
        if (removed.outcome() == WriteUnit::Outcome::GuardFailed && !removed.seenRowChanged()
            && round == 0)
            continue;
        MsgBox(SeenRowRefusal(removed, row, QStringLiteral("deleted")), vbOKOnly | vbExclamation,
            title);
        return removed.seenRowChanged();
    }
    return false;
}
