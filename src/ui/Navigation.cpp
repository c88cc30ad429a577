// Next and Back along the route that the unit's network option and the
// factory default choice select.

#include "forms/MessageBox.h"
#include "model/NetworkPages.h"
#include "ui/TForm1.h"

namespace {

// The page after `page` for a unit with the given network pages, factory
// default "Off": the network pages in the order Ethernet, 3G, Wi-Fi, then
// OCPP. Only pages on that unit's route are asked about.
int NextPage(int page, const TNetworkPages& pages)
{
    // For a unit with Cellular but no Wifi the route from wpEthernet is wp3G, wpOcpp, wpFinish;
    // with neither it is wpOcpp, wpFinish.
    switch (page) {
    case wpEthernet:
        if (pages.Cellular)
            return wp3G;
        return pages.Wifi ? wpWifi : wpOcpp;
    case wp3G:
        return pages.Wifi ? wpWifi : wpOcpp;
    case wpWifi:
        return wpOcpp;
    default:
        return wpFinish;
    }
}

// Walks the route of NextPage backwards, so a change to the page order has to be made in both.
// From wpFinish a unit without network pages returns to wpSystem, because Next skipped everything
// between them.
int PreviousPage(int page, const TNetworkPages& pages)
{
    switch (page) {
    case wp3G:
        return wpEthernet;
    case wpWifi:
        return pages.Cellular ? wp3G : wpEthernet;
    case wpOcpp:
        if (pages.Wifi)
            return wpWifi;
        return pages.Cellular ? wp3G : wpEthernet;
    case wpFinish:
        return pages.Any() ? wpOcpp : wpSystem;
    default:
        return wpSystem;
    }
}

} // namespace

// A case that returns leaves the current page as it is; a case that breaks goes on to
// ShowWizardPage with the new FStep.
void TForm1::Next_btnClick(TObject*)
{
    const TNetworkPages pages = NetworkPagesOf(FModel.NetworkOption);
    switch (FStep) {
    case wpSystem: {
        if (Edit_ModelName->Text().isEmpty()) {
            ShowMessageBox("Please fill the Model Name field !!", "Warning");
            return;
        }
        // The name is decoded again although typing already did so, because this call's result
        // decides whether to go on and it refreshes FModel and FModelComplete. A name can be
        // accepted and still be incomplete, which the next check catches.
        if (!DecodeModelName())
            return;
        if (FModelComplete == 0) {
            ShowMessageBox("Please fill the completed Model Name !!", "Warning");
            return;
        }
        const int factoryDefault = ComboBox_FactoryDefault->ItemIndex();
        // With the factory default on, the settings are not checked and the network pages are
        // skipped.
        if (factoryDefault == kFactoryDefaultOn) {
            FStep = wpFinish;
        } else if (factoryDefault == kFactoryDefaultOff) {
            if (!ValidateSystemPage())
                return;
            // DecodeModelName may have changed FModel since `pages` was taken at the top, so the
            // network option is read again.
            FStep = NetworkPagesOf(FModel.NetworkOption).Any() ? wpEthernet : wpFinish;
        } else {
            ShowMessageBox("Please select Factory Default option !!", "Warning");
            return;
        }
        break;
    }
    case wpEthernet:
        if (!ValidateEthernetPage())
            return;
        FStep = NextPage(FStep, pages);
        break;
    case wp3G:
        if (!Validate3GPage())
            return;
        FStep = NextPage(FStep, pages);
        break;
    case wpWifi:
        if (!ValidateWifiPage())
            return;
        FStep = NextPage(FStep, pages);
        break;
    case wpOcpp:
        if (!ValidateOcppPage())
            return;
        FStep = NextPage(FStep, pages);
        break;
    case wpFinish:
        // Closing needs a successful save since the last Back. Otherwise FStep stays at wpFinish
        // and the same page is shown again.
        if (FSaved == 1) {
            Close();
            return;
        }
        ShowMessageBox("Please Save Configuration file!!", "Warning");
        break;
    default:
        return;
    }
    ShowWizardPage(FStep);
}

void TForm1::Back_btnClick(TObject*)
{
    // Going back withdraws the saved state even if nothing is edited afterwards, so the Finish
    // page asks for a new save.
    FSaved = 0;
    if (ComboBox_FactoryDefault->ItemIndex() == kFactoryDefaultOn)
        FStep = wpSystem;
    else
        FStep = PreviousPage(FStep, NetworkPagesOf(FModel.NetworkOption));
    ShowWizardPage(FStep);
}

void TForm1::ShowWizardPage(int page)
{
    // Set before the switch, so that the "Done" of the Finish page does not remain after Back.
    Next_btn->SetCaption(QStringLiteral("Next"));
    // A step number is one more than the index of its tab: page 3 shows tab 2 and hides the
    // others.
    for (int index = 0; index < PageControl->PageCount(); ++index)
        PageControl->Page(index)->SetTabVisible(index == page - 1);

    switch (page) {
    case wpSystem:
        Back_btn->Hide();
        Next_btn->Show();
        // The page's controls are opened or locked again from the current factory choice each time
        // the page is shown.
        ApplyFactoryDefault();
        break;
    case wpEthernet:
        Back_btn->Show();
        Next_btn->Show();
        UpdateStaticIpGroup();
        break;
    case wpWifi:
        UpdateIdentityGroup();
        Back_btn->Show();
        Next_btn->Show();
        break;
    case wpFinish:
        Back_btn->Show();
        Next_btn->Show();
        Next_btn->SetCaption(QStringLiteral("Done"));
        Save_btn->Show();
        break;
    default:
        Back_btn->Show();
        Next_btn->Show();
        break;
    }
}
