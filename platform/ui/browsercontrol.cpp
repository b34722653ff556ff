#include "browsercontrol.h"

namespace {

class RecordingBrowser : public BrowserControl {
public:
    using BrowserControl::BrowserControl;
    void navigate(const QString& address) override
    {
        m_address = address;
        Q_EMIT beforeNavigate(QUrl(address));
        // Nothing is fetched, so the load ends at once as failed, within the call itself.
        Q_EMIT loadFinished(false);
    }
    QString locationURL() const override { return m_address; }
    bool isBusy() const override { return false; }
    QString title() const override { return {}; }
    void printWithDialog() override { }

private:
    QString m_address;
};

// The static is built on first use, so it exists whenever a factory is set.
std::function<BrowserControl*(QWidget*)>& Factory()
{
    static std::function<BrowserControl*(QWidget*)> factory;
    return factory;
}

} // namespace

BrowserControl* CreateBrowserControl(QWidget* parent, const QString& name)
{
    BrowserControl* control = Factory() ? Factory()(parent) : new RecordingBrowser(parent);
    control->setObjectName(name);
    return control;
}

void SetBrowserFactory(std::function<BrowserControl*(QWidget*)> factory)
{
    Factory() = std::move(factory);
}
