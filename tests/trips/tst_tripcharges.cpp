/*
 * Checks the arithmetic of trip charges and driver commission by filling plain structs of box
 * texts, calling the pricing functions on them and comparing the resulting texts exactly. No
 * window or database is involved, and query results are built by hand. The tests go from single
 * steps (billed hours, base, fuel surcharge, commission) to RecalculateCharges and
 * ApplyAccountDiscount, where one figure feeds the next: base, fuel, gratuity, subtotal, tax,
 * total, outstanding amount, commission. The helpers at the top build trips with round numbers, so
 * the expected texts can be worked out by hand. Qt Test runs the private slots, and a slot ending
 * in _data supplies the rows for the slot of the same name.
 */
#include "modDriverCommission.h"
#include "modTripCharges.h"
#include "vbruntime.h"
#include "testenv.h"

#include <QTest>

namespace {

// A trip of the worked examples: flat base 100, extra charge 20, fuel surcharge setting
// 5 %, gratuity 15 % on the base, tax 5 %.
TripChargeBoxes ExampleTrip()
{
    // The flat flag makes the rate itself the base, so tests may pass empty times. Box 0 is the
    // base and box 1 an extra charge; the code fills box 6 (gratuity), box 7 (subtotal) and box 8
    // (fuel surcharge). With the plain settings this gives fuel 5.00, gratuity 15.00, subtotal
    // 140.00, tax 7.00 and total 147.00.
    TripChargeBoxes b;
    b.chkAirport = true;
    b.txtRegionRate = "100";
    b.txtAmount[0] = "100";
    b.txtAmount[1] = "20";
    b.txtGratuityPC = "15";
    b.txtFederalTaxPC = "5";
    return b;
}

// The defaults are the plain case: the gratuity is taxed and is worked out on the base alone. The
// fuel surcharge is a percentage held as text, so a test can also clear it.
ChargeSettings Settings(bool noTaxOnGratuity = false, bool includeMisc = false)
{
    ChargeSettings s;
    s.doNotApplyTaxOnGratuity = noTaxOnGratuity;
    s.includeMisc = includeMisc;
    s.fuelSurcharge = "5";
    return s;
}

// Splits "HH:MM" by position, so the hour needs its leading zero: "9:00" would give the hour "9:"
// and the minute "0".
TripTimes Times(const QString& pickup, const QString& dismiss)
{
    TripTimes t;
    t.txtHour = pickup.left(2);
    t.txtMinute = pickup.mid(3);
    t.txtDismissHr = dismiss.left(2);
    t.txtDismissMin = dismiss.mid(3);
    return t;
}

// The commission examples: base 90 after a 10 % discount, charges 20, fuel 5, gratuity
// 15, tax 5 %, commission 25 %.
TripChargeBoxes CommissionTrip()
{
    // The base box already holds the discounted figure; the base before the discount is 90 + 10 =
    // 100. Fuel and gratuity are set by hand because CommissionStep is called alone, with no
    // recalculation before it to fill them.
    TripChargeBoxes b;
    b.txtAmount[0] = "90.00";
    b.txtDiscountAmount = "10";
    b.txtAmount[1] = "20.00";
    b.txtAmount[8] = "5.00";
    b.txtAmount[6] = "15.00";
    b.txtFederalTaxPC = "5";
    return b;
}

} // namespace

// Lets DriverFigures be a column type of the commission_data table, whose cells are stored as
// variants. The macro has to stand at global scope, ahead of the first use of the type in
// addColumn or QFETCH.
Q_DECLARE_METATYPE(DriverFigures)

// The trip charges and the driver commission, to the cent, over the box texts.
class TestTripCharges : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void billedHours_data()
    {
        QTest::addColumn<QString>("pickup");
        QTest::addColumn<QString>("dismiss");
        QTest::addColumn<bool>("minOneHour");
        QTest::addColumn<bool>("halfHours");
        QTest::addColumn<float>("hours");
        // 01:30 is earlier than 22:00, so a day is added: 90 - 1320 + 1440 = 210 minutes, or 3.5
        // hours.
        QTest::newRow("past midnight") << "22:00" << "01:30" << false << false << 3.5f;
        QTest::newRow("equal times are a day") << "09:00" << "09:00" << false << false << 24.0f;
        // A dismissal at 00:00 is minute 0 and gets no day added: (0 - 1320) / 60 = -22. For the
        // same reason 00:00 to 00:00 is 0 hours, while 09:00 to 09:00 is 24.
        QTest::newRow("00:00 never wraps") << "22:00" << "00:00" << false << false << -22.0f;
        // The minimum hour is a floor on the result, so it lifts the negative span to 1 as well.
        QTest::newRow("00:00 with the minimum hour") << "22:00" << "00:00" << true << false << 1.0f;
        QTest::newRow("pickup 00:00 not wrapped") << "00:00" << "02:00" << false << false << 2.0f;
        QTest::newRow("nothing given") << "00:00" << "00:00" << false << false << 0.0f;
        // Half-hour steps round up: 20 minutes become 0.5, 61 become 1.5 and 95 become 2.0. An
        // exact multiple such as 90 minutes is not pushed to the next step.
        QTest::newRow("20 minutes in halves") << "10:00" << "10:20" << false << true << 0.5f;
        QTest::newRow("40 minutes in halves") << "10:00" << "10:40" << false << true << 1.0f;
        QTest::newRow("90 minutes stay") << "10:00" << "11:30" << false << true << 1.5f;
        QTest::newRow("95 minutes in halves") << "10:00" << "11:35" << false << true << 2.0f;
        QTest::newRow("61 minutes in halves") << "10:00" << "11:01" << false << true << 1.5f;
        // The half-hour step alone would bill 0.5 for 10 minutes; the minimum hour raises that to
        // 1.
        QTest::newRow("10 minutes, minimum then halves") << "10:00" << "10:10" << true << true
                                                         << 1.0f;
        QTest::newRow("10 minutes as they are") << "10:00" << "10:10" << false << false
                                                << static_cast<float>(10 / 60.0);
    }
    void billedHours()
    {
        QFETCH(QString, pickup);
        QFETCH(QString, dismiss);
        QFETCH(bool, minOneHour);
        QFETCH(bool, halfHours);
        QFETCH(float, hours);
        ChargeSettings s;
        s.minOneHourCharge = minOneHour;
        s.halfHrIncrement = halfHours;
        // BilledHours takes minutes since midnight, so "01:30" becomes 1 * 60 + 30 = 90.
        auto minute = [](const QString& t) { return t.left(2).toInt() * 60 + t.mid(3).toInt(); };
        // QCOMPARE allows floats a small relative difference, so a sixth of an hour need not match
        // to the last bit.
        QCOMPARE(BilledHours(minute(pickup), minute(dismiss), s), hours);
    }

    void baseAmount_data()
    {
        QTest::addColumn<bool>("flat");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("pickup");
        QTest::addColumn<QString>("dismiss");
        QTest::addColumn<QString>("base");
        QTest::newRow("flat rate, whatever the times") << true << "85.5" << "22:00" << "01:30"
                                                       << "85.50";
        // 3.5 hours at 85.5 are 299.25. The flat row above has the same times and rate, yet keeps
        // 85.50.
        QTest::newRow("per hour past midnight") << false << "85.5" << "22:00" << "01:30"
                                                << "299.25";
        QTest::newRow("a third of an hour") << false << "33.33" << "10:00" << "10:20" << "11.11";
        // Without the minimum hour the -22 hours reach the price unclamped: 50 * -22 = -1100.
        QTest::newRow("00:00 gives a negative base") << false << "50" << "22:00" << "00:00"
                                                     << "-1100.00";
        // A rate that is not a number counts as 0. The format forces no digit before the point,
        // hence ".00" and not "0.00".
        QTest::newRow("rate of letters") << false << "abc" << "10:00" << "12:00" << ".00";
    }
    void baseAmount()
    {
        QFETCH(bool, flat);
        QFETCH(QString, rate);
        QFETCH(QString, pickup);
        QFETCH(QString, dismiss);
        QFETCH(QString, base);
        TripChargeBoxes b;
        b.chkAirport = flat;
        b.txtRegionRate = rate;
        QCOMPARE(CalcBaseAmount(b, Times(pickup, dismiss), ChargeSettings()), base);
    }

    // The 12-hour boxes stand in for the 24-hour ones.
    void baseAmountFromTwelveHourEntry()
    {
        // The 24-hour boxes hold 00:00 twice, which is 0 hours, so 299.25 can only come from 10:00
        // PM to 1:30 AM in the 12-hour boxes. With standardTime off the 24-hour boxes count again
        // and the base falls to .00.
        TripChargeBoxes b;
        b.txtRegionRate = "85.5";
        TripTimes t = Times("00:00", "00:00");
        t.txtStdTime = { "10", "00", "01", "30" };
        t.cboAMPM = { "PM", "AM" };
        ChargeSettings s;
        s.standardTime = true;
        QCOMPARE(CalcBaseAmount(b, t, s), QString("299.25"));
        s.standardTime = false;
        QCOMPARE(CalcBaseAmount(b, t, s), QString(".00"));
    }

    void recalculation_data()
    {
        QTest::addColumn<bool>("noTaxOnGratuity");
        QTest::addColumn<bool>("includeMisc");
        QTest::addColumn<QString>("gratuity");
        QTest::addColumn<QString>("preTax");
        QTest::addColumn<QString>("subtotal");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("total");
        // The gratuity is part of the taxed sum: 100 + 20 + 5 + 15 = 140, tax 7.00. The pre-tax
        // box stays empty in this mode.
        QTest::newRow("tax on gratuity") << false << false << "15.00" << ""
                                         << "140.00" << "7.00" << "147.00";
        // The tax is taken on 125 without the gratuity, which gives 6.25. The subtotal box then
        // includes the tax (131.25), and the gratuity is added last: 146.25.
        QTest::newRow("no tax on gratuity") << true << false << "15.00" << "125.00"
                                            << "131.25" << "6.25" << "146.25";
        // Here the gratuity is 15 % of 100 + 20 + 5 = 18.75, so the fuel surcharge counts among
        // the extra charges. The tax is 5 % of 143.75 = 7.1875, shown as 7.19.
        QTest::newRow("gratuity on the extra charges") << false << true << "18.75" << ""
                                                       << "143.75" << "7.19" << "150.94";
    }
    void recalculation()
    {
        QFETCH(bool, noTaxOnGratuity);
        QFETCH(bool, includeMisc);
        TripChargeBoxes b = ExampleTrip();
        b.txtAmtPaid = "50";
        // The second argument is the index of the amount box that was just left, here the base.
        RecalculateCharges(b, 0, Settings(noTaxOnGratuity, includeMisc), DriverFigures());
        QCOMPARE(b.txtAmount[0], QString("100.00"));
        QCOMPARE(b.txtAmount[8], QString("5.00"));
        QTEST(b.txtAmount[6], "gratuity");
        QTEST(b.txtSubtotalPreTax, "preTax");
        QTEST(b.txtAmount[7], "subtotal");
        QTEST(b.txtTaxAmount, "tax");
        QTEST(b.txtTotalPlusGST, "total");
        // The 50 paid comes off the total of the row, so 147.00 leaves 97.
        QCOMPARE(vb::Val(b.txtAmtOutstand), vb::Val(b.txtTotalPlusGST) - 50);
        // Empty driver figures mean a commission of 0 %. The two boxes write zero differently:
        // ".00" for the commission and "0.00" for its tax.
        QCOMPARE(b.txtDriverCommission, QString(".00"));
        QCOMPARE(b.txtDriverCommissionTax, QString("0.00"));
    }

    // The box that was left takes part with its typed value and then shows its cents.
    void typedCharge_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters") << "abc" << ".00";
        // The whole text has to be a number; the leading 12 is not used.
        QTest::newRow("leading number") << "12abc" << ".00";
        QTest::newRow("blank") << "" << ".00";
        QTest::newRow("10.005") << "10.005" << "10.01";
        // As a binary double 1.005 lies just below the half cent, and so does 2.675, so rounding
        // the raw double would lose a cent. The expected texts round the decimal digits as they
        // were typed.
        QTest::newRow("1.005") << "1.005" << "1.01";
        QTest::newRow("2.675") << "2.675" << "2.68";
        QTest::newRow("8.345") << "8.345" << "8.35";
        QTest::newRow("0.125") << "0.125" << ".13";
        // Halves round away from zero, so a negative amount mirrors the positive one.
        QTest::newRow("-0.125") << "-0.125" << "-.13";
    }
    void typedCharge()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TripChargeBoxes b = ExampleTrip();
        b.txtAmount[1] = typed;
        RecalculateCharges(b, 1, Settings(), DriverFigures());
        QCOMPARE(b.txtAmount[1], shown);
    }

    void unroundedBoxTakesPart()
    {
        TripChargeBoxes b = ExampleTrip();
        // Tax, gratuity and fuel are switched off to leave a bare sum of base and extra charges.
        b.txtFederalTaxPC = "0";
        b.txtGratuityPC = "0";
        b.txtAmount[1] = "10.0049";
        b.txtAmount[2] = "0.0049";
        ChargeSettings s = Settings();
        s.fuelSurcharge.clear();
        RecalculateCharges(b, 1, s, DriverFigures());
        QCOMPARE(b.txtAmount[1], QString("10.00"));
        // The sum takes the digits as typed: 100 + 10.0049 + 0.0049 = 110.0098, shown as 110.01.
        // Rounding either extra charge to cents first would give 110.00.
        QCOMPARE(b.txtAmount[7], QString("110.01"));
    }

    void fuelSurcharge_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<bool>("overridden");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("result");
        // Without the override the old fuel text, here 1, has no influence: 90 * 5 % = 4.50.
        QTest::newRow("percentage of the base") << "90" << "1" << false << "5" << "4.50";
        // 85.55 * 2.5 % = 2.13875, which rounds to 2.14.
        QTest::newRow("half a cent") << "85.55" << "" << false << "2.5" << "2.14";
        QTest::newRow("empty setting") << "90" << "4.50" << false << "" << ".00";
        // The percent sign makes the setting non-numeric, so it counts as 0 and not as 5. The 4.50
        // already in the box does not survive either.
        QTest::newRow("setting not numeric") << "90" << "4.50" << false << "5%" << ".00";
        // With the override the typed amount wins over 90 * 5 % and is only formatted; typed
        // letters become zero.
        QTest::newRow("overridden") << "90" << "7.5" << true << "5" << "7.50";
        QTest::newRow("overridden with letters") << "90" << "x" << true << "5" << ".00";
    }
    void fuelSurcharge()
    {
        QFETCH(QString, base);
        QFETCH(QString, fuel);
        QFETCH(bool, overridden);
        QFETCH(QString, setting);
        QTEST(CalcFuelSurcharge(base, fuel, overridden, setting), "result");
    }

    void overridesKeepTypedFigures()
    {
        TripChargeBoxes b = ExampleTrip();
        b.chkOverrideGratuity = true;
        b.txtAmount[6] = "20";
        b.chkOverrideFuelSurcharge = true;
        b.txtAmount[8] = "7.5";
        // Stale figures, to show that tax and total are worked out anew whatever their boxes held.
        b.txtTaxAmount = "99.00";
        b.txtTotalPlusGST = "500";
        RecalculateCharges(b, 0, Settings(), DriverFigures());
        QCOMPARE(b.txtAmount[6], QString("20.00"));
        QCOMPARE(b.txtAmount[8], QString("7.50"));
        // A typed gratuity no longer follows from the percentage, so the percentage is hidden.
        QVERIFY(!b.gratuityPCVisible);
        // 100 + 20 + 20 + 7.50 = 147.50; the tax of 7.375 is shown as 7.38, and the total is
        // 154.88.
        QCOMPARE(b.txtAmount[7], QString("147.50"));
        QCOMPARE(b.txtTaxAmount, QString("7.38"));
        QCOMPARE(b.txtTotalPlusGST, QString("154.88"));

        // Cleared again, the computed gratuity replaces the typed one.
        b.chkOverrideGratuity = false;
        RecalculateCharges(b, 0, Settings(), DriverFigures());
        QCOMPARE(b.txtAmount[6], QString("15.00"));
        QVERIFY(b.gratuityPCVisible);

        // With the extra charges in the gratuity, the visibility is left alone.
        b.chkOverrideGratuity = true;
        RecalculateCharges(b, 0, Settings(false, true), DriverFigures());
        QVERIFY(b.gratuityPCVisible);
    }

    void discount()
    {
        TripChargeBoxes b = ExampleTrip();
        b.txtAccountDiscount = "10";
        // The base is flat, so empty times are enough. The fuel surcharge follows the discounted
        // base: 5 % of 90 = 4.50.
        ApplyAccountDiscount(b, TripTimes(), Settings(), DriverFigures());
        QCOMPARE(b.txtAmount[0], QString("90.00"));
        QCOMPARE(b.txtDiscountAmount, QString("10"));
        QCOMPARE(b.txtAmount[8], QString("4.50"));

        // The rate box left: formatted, and the base repriced without a recalculation.
        b.txtRegionRate = "120";
        // A marker that a recalculation would overwrite with a number; it is checked again at the
        // end.
        b.txtAmount[7] = "untouched";
        RegionRateLostFocus(b, TripTimes(), Settings());
        QCOMPARE(b.txtRegionRate, QString("120.00"));
        // The discount is taken from the new rate and not from the 90.00 already in the box: 120 -
        // 12 = 108.
        QCOMPARE(b.txtAmount[0], QString("108.00"));
        QCOMPARE(b.txtDiscountAmount, QString("12"));
        // A base with one decimal still shows two.
        b.txtRegionRate = "75";
        RegionRateLostFocus(b, TripTimes(), Settings());
        QCOMPARE(b.txtAmount[0], QString("67.50"));
        QCOMPARE(b.txtAmount[7], QString("untouched"));
    }

    void payStatus_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("outstanding");
        QTest::addColumn<QString>("status");
        // Outstanding is the total less the earlier and the current payment: 147 - 50 - 97 = 0.
        QTest::newRow("paid in full now") << "147.00" << "50" << "97" << "0.00" << "FULL";
        QTest::newRow("nothing paid") << "147.00" << "" << "" << "147.00" << "NIL";
        QTest::newRow("partly paid") << "147.00" << "50" << "" << "97.00" << "PARTIAL";
        QTest::newRow("total 0, nothing paid") << ".00" << "" << "" << "0.00" << "FULL";
        // An outstanding amount of zero or less counts as FULL, so an overpayment and a total of 0
        // both get that code.
        QTest::newRow("overpaid") << "147.00" << "100" << "50" << "-3.00" << "FULL";
        // 147 + 10 = 157 is more than the total, which none of the three codes covers, so the old
        // text stays.
        QTest::newRow("negative payment keeps the code") << "147.00" << "" << "-10" << "157.00"
                                                         << "was";
        // In binary, 10.30 - 10.10 - 0.20 leaves a tiny positive remainder. Without rounding to
        // cents it would keep the status from becoming FULL.
        QTest::newRow("no residue of tenths") << "10.30" << "10.10" << "0.20" << "0.00"
                                              << "FULL";
    }
    void payStatus()
    {
        QFETCH(QString, total);
        QFETCH(QString, paid);
        QFETCH(QString, current);
        TripChargeBoxes b;
        b.txtTotalPlusGST = total;
        b.txtAmtPaid = paid;
        b.txtCurrentPay = current;
        // Not one of the codes, so a row can show that the status was left unwritten.
        b.txtPaidYN = "was";
        CurrentPayLostFocus(b);
        QTEST(b.txtAmtOutstand, "outstanding");
        QTEST(b.txtPaidYN, "status");
        QCOMPARE(b.txtAmtPaid, vb::Format(vb::Val(paid), u"#.00"));
        QCOMPARE(b.txtCurrentPay, vb::Format(vb::Val(current), u"#.00"));
    }

    void numericOrZero_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        // Accepted text is left exactly as typed, leading blank included. Blanks alone are
        // accepted too and are not turned into 0.
        QTest::newRow("number") << " 12.5" << " 12.5";
        QTest::newRow("blanks") << "   " << "   ";
        QTest::newRow("letters") << "abc" << "0";
        QTest::newRow("number and letters") << "12abc" << "0";
    }
    void numericOrZero()
    {
        QFETCH(QString, text);
        QFETCH(QString, after);
        QString box = text;
        // The function changes the box in place and returns whether it did. The original text is
        // kept apart so the expected answer can be derived from it.
        QCOMPARE(NumericOrZero(box), text != after);
        QCOMPARE(box, after);
    }

    void regions()
    {
        // The columns are name, hourly rate and flat fee. QueryResult counts rows and columns from
        // 1, while RegionRateText takes a list position from 0.
        QueryResult result(2, 3);
        result.SetValue(1, 1, "Airport");
        result.SetValue(1, 2, "85.5");
        result.SetValue(1, 3, "85.55");
        result.SetValue(2, 1, "Downtown");
        result.SetValue(2, 2, "60");
        result.SetValue(2, 3, "40");
        const RegionList list = RegionsFromResult(result);
        QCOMPARE(list.names, QStringList({ "Airport", "Downtown" }));
        QCOMPARE(RegionRateText(list, 0, false), QString("85.50"));
        // The Single's own digits: 85.55 is not its binary neighbour 85.5500030...
        QCOMPARE(RegionRateText(list, 0, true), QString("85.55"));
        QCOMPARE(RegionRateText(list, 1, true), QString("40.00"));
        QVERIFY(RegionsFromResult(QueryResult::NoRows()).names.isEmpty());

        // Carries the hourly rate from one call to the next. Switching to the flat rate stores the
        // box text 61.00 here and gives the fee 40.00. The region number counts from 1 in these
        // calls, so 2 is Downtown.
        QString remembered;
        QCOMPARE(FlatRateRateTexts(true, list, 2, "61.00", remembered, false),
            QStringList({ "40.00" }));
        QCOMPARE(remembered, QString("61.00"));
        QCOMPARE(FlatRateLabel(true), QString());
        // Switching back gives two texts, first the remembered rate and then the region's own
        // hourly rate.
        QCOMPARE(FlatRateRateTexts(false, list, 2, "40.00", remembered, false),
            QStringList({ "61.00", "60.00" }));
        QCOMPARE(FlatRateLabel(false), QString("/Hour"));
        // With the last argument true no text comes back, and a list without regions gives none
        // either.
        QVERIFY(FlatRateRateTexts(true, list, 2, "1", remembered, true).isEmpty());
        QVERIFY(FlatRateRateTexts(true, RegionList(), 1, "1", remembered, false).isEmpty());
        // A region without a flat fee keeps the rate typed, not ".00"; clearing gives the
        // hourly rate back.
        const RegionList noFee { { "Hotel" }, { "50" }, { 0.0f } };
        QCOMPARE(FlatRateRateTexts(true, noFee, 1, "120.00", remembered, false),
            QStringList({ "120.00" }));
        QCOMPARE(FlatRateRateTexts(false, noFee, 1, "120.00", remembered, false),
            QStringList({ "120.00", "50.00" }));
        // An empty box holds no typed rate to keep, so the zero fee is shown.
        QCOMPARE(FlatRateRateTexts(true, noFee, 1, "", remembered, false), QStringList({ ".00" }));
    }

    // The figures of a driver are the percentage and then the flags for tax, gratuity and
    // discount. Row names such as 1/0 give the tax flag and then the gratuity flag.
    void commission_data()
    {
        QTest::addColumn<DriverFigures>("driver");
        QTest::addColumn<bool>("noTaxOnGratuity");
        QTest::addColumn<QString>("commission");
        QTest::addColumn<QString>("tax");
        // The base is taken before the discount, 90 + 10, so 25 % of 100 + 20 + 5 is 31.25.
        QTest::newRow("0/0 before discount") << DriverFigures { 25, 0, 0, 0 } << false << "31.25"
                                             << "0.00";
        // The last flag leaves the discount off the base: 25 % of 90 + 20 + 5 is 28.75.
        QTest::newRow("0/0 after discount") << DriverFigures { 25, 0, 0, 1 } << false << "28.75"
                                            << "0.00";
        // The gratuity joins the sum: 25 % of 140 is 35.00.
        QTest::newRow("0/1") << DriverFigures { 25, 0, 1, 0 } << false << "35.00"
                             << "0.00";
        // The tax on the commission, 5 % of 35.00 = 1.75, is added to it and also shown in its own
        // box.
        QTest::newRow("1/1 tax on gratuity") << DriverFigures { 25, 1, 1, 0 } << false << "36.75"
                                             << "1.75";
        QTest::newRow("1/1 no tax on gratuity") << DriverFigures { 25, 1, 1, 0 } << true << "36.56"
                                                << "1.25";
        // 31.25 * 5 % = 1.5625. The tax box keeps all four decimals, while the commission is
        // rounded to 32.81.
        QTest::newRow("1/0") << DriverFigures { 25, 1, 0, 0 } << false << "32.81"
                             << "1.5625";
        QTest::newRow("no driver") << DriverFigures() << false << ".00"
                                   << "0.00";
        // A flag other than 0 or 1 matches no case. The tax text stays as it was, and the old
        // commission 12.345 is only formatted, to 12.35.
        QTest::newRow("flag 2 writes nothing") << DriverFigures { 25, 2, 0, 0 } << false
                                               << "12.35"
                                               << "before";
        QTest::newRow("flag -1 writes nothing") << DriverFigures { 25, 0, -1, 0 } << false
                                                << "12.35"
                                                << "before";
    }
    void commission()
    {
        QFETCH(DriverFigures, driver);
        QFETCH(bool, noTaxOnGratuity);
        TripChargeBoxes b = CommissionTrip();
        b.txtDriverCommission = "12.345";
        b.txtDriverCommissionTax = "before";
        CommissionStep(b, Settings(noTaxOnGratuity), driver);
        QTEST(b.txtDriverCommission, "commission");
        QTEST(b.txtDriverCommissionTax, "tax");
    }

    void commissionOverride()
    {
        const DriverFigures withTax { 25, 1, 0, 0 };
        TripChargeBoxes b = CommissionTrip();
        b.chkOverrideCommission = true;
        b.txtDriverCommission = "40";
        // A typed commission is kept and serves as the basis of the tax: 5 % of 40 = 2. Formatting
        // waits until the box is left.
        CommissionStep(b, Settings(), withTax);
        QCOMPARE(b.txtDriverCommission, QString("40"));
        QCOMPARE(b.txtDriverCommissionTax, QString("2"));
        DriverCommissionLostFocus(b, withTax);
        QCOMPARE(b.txtDriverCommission, QString("40.00"));
        // Leaving the box writes the tax with optional decimals, so a whole number keeps a bare
        // point. Below, 33.33 * 5 % = 1.6665 becomes 1.67.
        QCOMPARE(b.txtDriverCommissionTax, QString("2."));

        b.txtDriverCommission = "33.33";
        DriverCommissionLostFocus(b, withTax);
        QCOMPARE(b.txtDriverCommissionTax, QString("1.67"));
        DriverCommissionLostFocus(b, DriverFigures { 25, 0, 0, 0 });
        QCOMPARE(b.txtDriverCommissionTax, QString("0.00"));

        // Without the override, leaving the box only formats it.
        b.chkOverrideCommission = false;
        b.txtDriverCommission = "7.5";
        b.txtDriverCommissionTax = "kept";
        DriverCommissionLostFocus(b, withTax);
        QCOMPARE(b.txtDriverCommission, QString("7.50"));
        QCOMPARE(b.txtDriverCommissionTax, QString("kept"));
    }

    // The whole chain: the discounted base, the typed overrides and the commission on the
    // base before the discount.
    void chainEndsWithCommission()
    {
        TripChargeBoxes b = ExampleTrip();
        b.txtAccountDiscount = "10";
        b.chkOverrideFuelSurcharge = true;
        b.txtAmount[8] = "5";
        // The gratuity is 15 % of 90 = 13.50 and the typed fuel 5 replaces 4.50, so the subtotal
        // is 90 + 20 + 5 + 13.50 = 128.50. The commission goes back to the base of 100: 31.25 plus
        // 1.5625 tax.
        ApplyAccountDiscount(b, TripTimes(), Settings(), DriverFigures { 25, 1, 0, 0 });
        QCOMPARE(b.txtAmount[0], QString("90.00"));
        QCOMPARE(b.txtAmount[6], QString("13.50"));
        QCOMPARE(b.txtAmount[7], QString("128.50"));
        QCOMPARE(b.txtDriverCommission, QString("32.81"));
        QCOMPARE(b.txtDriverCommissionTax, QString("1.5625"));
    }

    void driverFigures()
    {
        // The apostrophe in the ID has to be doubled, or it would end the quoted SQL string early.
        QCOMPARE(DriverFiguresSQL("D'Amico"),
            QString("SELECT CommissionPC, UserDefinedAmount1, UserDefinedAmount2, "
                    "UserDefinedAmount3 FROM VendorMaster WHERE VendorID = 'D''Amico'"));
        QueryResult row(1, 4);
        row.SetValue(1, 1, "25");
        row.SetValue(1, 2, "1");
        row.SetValue(1, 3, "0");
        row.SetValue(1, 4, "1");
        // The columns are read in the order of the SELECT above, so the fourth is the discount
        // flag.
        const DriverFigures f = DriverFiguresFromResult(row);
        QCOMPARE(f.dblCommissionPC, 25.0);
        QCOMPARE(f.dblIncludeTaxInPayables, 1.0);
        QCOMPARE(f.dblIncludeDiscountInPayables, 1.0);
        // A driver without a row gets zeros, which lead to a commission of .00 rather than an
        // error.
        const DriverFigures none = DriverFiguresFromResult(QueryResult::NoRows());
        QCOMPARE(none.dblCommissionPC, 0.0);
        QCOMPARE(none.dblIncludeTaxInPayables, 0.0);
    }
};

TAVELLE_TEST_MAIN(TestTripCharges)
#include "tst_tripcharges.moc"
