#pragma once
// The OWD channel tables: what one controller reported and what follows from it, and the few
// scalars its link and the main timer share. One instance lives for the whole run and is shared
// by reference; tests make their own fresh instance. What only a window uses is kept by that
// window (the selected OWD, colours, layout and chart countdowns), not here.

#include <QString>
#include <QtGlobal>
#include <array>

namespace velquor {

constexpr int MaxOwd = 30;          // OWD numbers 1..30 (row 0 exists, never addressed)
constexpr int MaxKanal = 8;         // channels 1..8 (column 0 exists)
constexpr int MaxInstrumente = 240; // instrument index 1..240 (element 0 never read)
constexpr int OwdNameLaenge = 20;
constexpr int ParameternameLaenge = 100;

template <typename T> using OwdRow = std::array<T, MaxOwd + 1>;
template <typename T> using KanalTab = std::array<std::array<T, MaxKanal + 1>, MaxOwd + 1>;  // [0..30][0..8]
template <typename T> using KanalTab10 = std::array<std::array<T, MaxKanal + 2>, MaxOwd + 1>; // [0..30][0..9]
template <typename T> using InstrumentRow = std::array<T, MaxInstrumente + 1>;

// Text columns that cut what is stored in them to a fixed length.
template <int N> class KurzText {
public:
    KurzText() = default;
    KurzText(const QString &s) { *this = s; }
    KurzText &operator=(const QString &s) { m = s.left(N); return *this; }
    operator const QString &() const { return m; }
    const QString &str() const { return m; }
    bool operator==(const QString &o) const { return m == o; }
private:
    QString m;
};

struct OwdTabellen {
    // 1. Received state, written by the reply interpreter.
    OwdRow<bool> OWD_Aktiv{};
    OwdRow<KurzText<OwdNameLaenge>> OWD_Name{};
    // The device's 1-Wire ROM code as the device list gives it: stable across renames.
    OwdRow<QString> OWD_Rom{};
    KanalTab<bool> OWD_Kanal_vorhanden{};
    KanalTab<bool> OWD_Kanal_vorhandenAlt{};
    KanalTab<float> OWD_Kanal_Wert{};
    // A value was stored in OWD_Kanal_Wert since CONNECT: until then the column's 0 is no reading,
    // and the dashboard shows nothing for it.
    KanalTab<bool> OWD_Kanal_empfangen{};
    int KanalNrAendernauf = 0;
    bool AusgabeUnterdruecken = false;

    // 2. Defaults from the product list.
    OwdRow<int> ProductsCsvOwdTypNr{};
    KanalTab<double> ProductsCsvOwdMin{};
    KanalTab<double> ProductsCsvOwdMax{};
    KanalTab<double> ProductsCsvOwdAlarmMin{};
    KanalTab<double> ProductsCsvOwdAlarmMax{};
    KanalTab<KurzText<ParameternameLaenge>> ProductsCsvOwdParametername{};
    OwdRow<QString> ProductsCsvOwdSortierung{};
    OwdRow<QString> ProductsCsvOwdBezeichnung{}; // the product's description ("Humidity sensor")
    KanalTab<int> ProductsCsvOwdStil{};
    KanalTab<bool> ProductsCsvOwdKanalVisible{};
    KanalTab10<bool> ProductsCsvOwdDragIndicatorMin{};
    KanalTab10<bool> ProductsCsvOwdDragIndicatorMax{};

    // 3. Effective instrument settings (the "Auto" tables).
    OwdRow<int> AutoOwdTypNr{};
    KanalTab<double> AutoOwdMin{};
    KanalTab<double> AutoOWDMax{};
    KanalTab<double> AutoOwdAlarmMin{};
    KanalTab<double> AutoOWDAlarmMax{};
    KanalTab<QString> AutoOwdParametername{};
    KanalTab<int> AutoOwdInstrumentTyp{};
    KanalTab10<bool> AutoOwdKanalVisible{};
    KanalTab10<bool> AutoOwdDragIndicatorMin{};
    KanalTab10<bool> AutoOwdDragIndicatorMax{};
    // The dashboard loader has read the OWD's captions since its class became known (cleared
    // with the Auto tables): until then names made from them are not final.
    OwdRow<bool> BeschriftungGeladen{};

    // 4. The dashboard's instrument list.
    int InstrumentenanzahlGlobal = 0;
    InstrumentRow<int> InstrumententypGlobal{};
    InstrumentRow<int> OwdNrGlobal{};
    InstrumentRow<int> KanalNrGlobal{};
    InstrumentRow<int> InstrumentReihenfolge{};

    // 5. The program's folders (the loaders below the windows read them).
    QString PfadEXE;
    QString PfadDateienIntern;

    // 6. The controller's identity and handshake, and whether the configuration tool holds it.
    QString ControllerSerienNr;
    int VisuStatus = 0;
    bool ConfigtoolVerbunden = false;

    // 7. Countdowns in main-timer ticks and the flag the timer consumes. The link and the reply
    // interpreter set them, the main timer counts them down and fires on the given values.
    bool ConfigtoolAnfrage = false;
    int AbfrageCountdown = 0;
    int WerteCountdown = 0;

    // Resets the received state and the effective instrument settings (rows 1..30, columns
    // 0..8). Names, activity, product defaults, the instrument list and scalars stay.
    void Initialisierung();

    static bool gueltigeOwd(int n) { return n >= 1 && n <= MaxOwd; }
    static bool gueltigerKanal(int k) { return k >= 1 && k <= MaxKanal; }
};

} // namespace velquor
