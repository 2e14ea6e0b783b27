#pragma once

// A small SVD file of our own: a GPIO peripheral with a register of fields
// in three bit-range forms (texts to escape among them) and a register
// without fields, a second one derived from it, and a peripheral without
// registers.
static const char smallSvd[] = R"(<?xml version="1.0"?>
<device>
  <name>SMALL</name>
  <size>32</size>
  <peripherals>
    <peripheral>
      <name>GPIO</name>
      <description>General &amp; "special" IO</description>
      <baseAddress>0x50000000</baseAddress>
      <registers>
        <register>
          <name>CTRL</name>
          <description>Control</description>
          <addressOffset>0</addressOffset>
          <fields>
            <field><name>EN</name><description>Enable &lt;port&gt;</description><bitOffset>0</bitOffset><bitWidth>1</bitWidth></field>
            <field><name>MODE</name><description>Mode</description><bitRange>[3:2]</bitRange>
              <enumeratedValues><enumeratedValue><name>IN</name><value>0</value></enumeratedValue>
              <enumeratedValue><name>OUT</name><value>1</value></enumeratedValue></enumeratedValues></field>
            <field><name>DIV</name><description>Divider</description><lsb>8</lsb><msb>15</msb></field>
          </fields>
        </register>
        <register>
          <name>DATA</name>
          <description>Data</description>
          <addressOffset>4</addressOffset>
        </register>
      </registers>
    </peripheral>
    <peripheral derivedFrom="GPIO">
      <name>GPIO2</name>
      <baseAddress>0x50001000</baseAddress>
    </peripheral>
    <peripheral>
      <name>EMPTY</name>
      <baseAddress>0x50002000</baseAddress>
    </peripheral>
  </peripherals>
</device>
)";
