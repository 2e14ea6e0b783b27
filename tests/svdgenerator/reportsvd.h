#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// An SVD file of our own with one of each report the generator and the panel
// it generates give about the file: a register written twice (left out of
// the panel; at the open its smaller size is refused), two fields on the
// same bits, an enumerated value beyond its field and a peripheral derived
// from one that does not exist.
static const char reportSvd[] = R"(<?xml version="1.0" encoding="utf-8"?>
<device schemaVersion="1.3">
  <name>DEV</name>
  <size>32</size>
  <peripherals>
    <peripheral>
      <name>CLK</name>
      <baseAddress>0x40000000</baseAddress>
      <registers>
        <register>
          <name>DIV</name>
          <addressOffset>0x0</addressOffset>
          <fields>
            <field><name>A</name><bitRange>[7:0]</bitRange></field>
            <field><name>B</name><bitRange>[3:0]</bitRange></field>
          </fields>
        </register>
        <register>
          <name>DIV</name>
          <addressOffset>0x4</addressOffset>
          <size>5</size>
        </register>
        <register>
          <name>MODE</name>
          <addressOffset>0x8</addressOffset>
          <fields>
            <field>
              <name>M</name>
              <bitRange>[1:0]</bitRange>
              <enumeratedValues>
                <enumeratedValue><name>ONE</name><value>1</value></enumeratedValue>
                <enumeratedValue><name>FOUR</name><value>4</value></enumeratedValue>
              </enumeratedValues>
            </field>
          </fields>
        </register>
      </registers>
    </peripheral>
    <peripheral derivedFrom="NOPE">
      <name>CLK2</name>
      <baseAddress>0x40001000</baseAddress>
    </peripheral>
  </peripherals>
</device>
)";

// The reports about reportSvd, as a user reads them (plain text; SVD stands
// for the SVD file's path). Those of the generator come when it writes the
// panel, those of the open when the generated panel is opened. "Error" marks
// the error reporter's own reports (a box, else the console; the log file
// either way), "Log" the console lines (console and log file, never a box).
struct SvdReport {
    enum Sink { Error, Log };
    enum When { Generating, Opening };
    When when;
    Sink sink;
    const char *text;
};

static const SvdReport reportSvdReports[] = {
    {SvdReport::Generating, SvdReport::Log, "Peripheral CLK2 is derived from NOPE, which is not found dev.svd line 39, column 35"},
    {SvdReport::Opening, SvdReport::Log, "Peripheral CLK2 is derived from NOPE, which is not found dev.svd line 39, column 35"},
    {SvdReport::Generating, SvdReport::Log,
     "Register name \"DIV\" in CLK is taken by the register at line 10; left out of the generated panel: SVD line 18"},
    {SvdReport::Generating, SvdReport::Log,
     "Enumerated value 4 of \"FOUR\" reaches beyond the 2-bit field of CLK.MODE.M (0..3); left out of the generated "
     "panel: SVD line 32"},
    {SvdReport::Opening, SvdReport::Error,
     "Tried to assign a GUI element to already assigned bits: CLK.DIV.B\nMSB: 3 LSB: 0\nSVD line 15"},
    {SvdReport::Opening, SvdReport::Error, "Out of size error while reading svd file: CLK.DIV. Size=5\nSVD line 18"},
};

// The text of a report with the SVD file's path in place of SVD.
inline QString svdReportText(const SvdReport &report, const QString &svdPath)
{
    return QString::fromUtf8(report.text).replace(QStringLiteral("SVD line"), svdPath + QStringLiteral(" line"));
}
