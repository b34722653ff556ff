/*
 * Holds two fixed lists of names and hands each out by const reference, so a call copies nothing
 * and every caller reads the same texts in the same order.
 */
#include "modVendorLists.h"

// A stored language equals its entry only character for character. "Chinese (Mandarin/ Cantonese)"
// has a blank after its slash, and a row that holds this text stops matching once the blank is
// taken out here.
const QStringList& VendorLanguages()
{
    // Built on the first call and kept until the program ends, so a caller may hold on to the
    // returned reference. C++ lets one thread build it while others that call at the same moment
    // wait.
    static const QStringList languages = {
        "English", "Afrikaans", "Amharic", "Arabic", "Armenian", "Assamese", "Bengali",
        "Bulgarian", "Burmese", "Catalan", "Chinese (Mandarin/ Cantonese)", "Croatian", "Czech",
        "Danish", "Dari", "Dutch", "Farsi (Persian)", "Finnish", "Flemish", "French", "German",
        "Greek", "Gujarati", "Hausa", "Hebrew", "Hindi", "Hungarian", "Igbo", "Indonesian",
        "Italian", "Japanese", "Kannada", "Korean", "Malay", "Malayalam", "Marathi", "Ndebele",
        "Nepalese", "Norwegian", "Oriya", "Polish", "Portuguese", "Punjabi", "Pushto",
        "Romanian", "Russian", "Sanskrit", "Serbian", "Singhalese", "Spanish", "Swedish",
        "Tamil", "Telugu", "Thai", "Turkish", "Ukrainian", "Urdu", "Vietnamese", "Other",
    };
    return languages;
}

// The blanks at the end of "Kyrgyz " and "Tajik " are part of the entries: trimming only the entry
// or only the stored text makes the two unequal.
const QStringList& VendorNationalities()
{
    // "Congolese" and "Dominican" each stand twice, side by side. A search by text stops at the
    // first of a pair, so a stored text cannot tell which of the two was picked.
    static const QStringList nationalities = {
        "Afghan", "Albanian", "Algerian", "American", "Andorran", "Angolan", "Antiguans",
        "Argentinean", "Armenian", "Australian", "Austrian", "Azerbaijani", "Bahamian",
        "Bahraini", "Bangladeshi", "Barbadian", "Belarusian", "Belgian", "Belizean", "Beninese",
        "Bhutanese", "Bolivian", "Bosnian", "Brazilian", "British", "Bruneian", "Bulgarian",
        "Burkinabe", "Burmese", "Burundian", "Cambodian", "Cameroonian", "Canadian",
        "Cape Verdian", "Central African", "Chadian", "Chilean", "Chinese", "Colombian",
        "Comoran", "Congolese", "Congolese", "Costa Rican", "Croatian", "Cuban", "Cypriot",
        "Czech", "Danish", "Djibouti", "Dominican", "Dominican", "Dutch", "East Timorese",
        "Ecuadorean", "Egyptian", "Emirian", "Equatorial Guinean", "Eritrean", "Estonian",
        "Ethiopian", "Fijian", "Filipino", "Finnish", "French", "Gabonese", "Gambian",
        "Georgian", "German", "Ghanaian", "Greek", "Grenadian", "Guatemalan", "Guinea-Bissauan",
        "Guinean", "Guyanese", "Haitian", "Honduran", "Hungarian", "Icelander", "I-Kiribati",
        "Indian", "Indonesian", "Iranian", "Iraqi", "Irish", "Israeli", "Italian", "Ivorian",
        "Jamaican", "Japanese", "Jordanian", "Kazakhstani", "Kenyan", "Kittian", "Kuwaiti",
        "Kyrgyz ", "Laotian", "Latvian", "Lebanese", "Liberian", "Libyan", "Liechtensteiner",
        "Lithuanian", "Luxembourger", "Macedonian", "Malagasy", "Malawian", "Malaysian",
        "Maldivan", "Malian", "Maltese", "Marshallese", "Mauritanian", "Mauritian", "Mexican",
        "Micronesian", "Moldovan", "Monegasque", "Mongolian", "Moroccan", "Mosotho", "Motswana",
        "Mozambican", "Namibian", "Nauruan", "Nepalese", "New Zealander", "Nicaraguan",
        "Nigerian", "Nigerien", "Ni-Vanuatu", "none", "North Korean", "Norwegian", "Omani",
        "Pakistani", "Palauan", "Panamanian", "Papua New Guinean", "Paraguayan", "Peruvian",
        "Polish", "Portuguese", "Qatari", "Romanian", "Russian", "Rwandan", "Saint Lucian",
        "Salvadoran", "Sammarinese", "Samoan", "Sao Tomean", "Saudi Arabian", "Senegalese",
        "Serbian", "Seychellois", "Sierra Leonean", "Singaporean", "Slovakian", "Slovenian",
        "Solomon Islander", "Somali", "South African", "South Korean", "Spanish", "Sri Lankan",
        "Sudanese", "Surinamer", "Swazi", "Swedish", "Swiss", "Syrian", "Taiwanese", "Tajik ",
        "Tanzanian", "Thai", "Togolese", "Tongan", "Trinidadian", "Tunisian", "Turkish",
        "Tuvaluan", "Ugandan", "Ukrainian", "Uruguayan", "Uzbek", "Venezuelan", "Vietnamese",
        "Yemeni", "Zambian", "Zimbabwean", "Other",
    };
    return nationalities;
}
