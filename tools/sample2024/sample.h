// A generated 2024 installation: the input of the new-year opener and the
// test bed of both payroll editions.
//
// MakeSample2024 writes, into an empty folder, for one seed always the same
// bytes:
//
//   <folder>/MRV24/             the 2024 installation
//       marvok.exe, fo.bat      placeholders of the program (the opener's in-use test)
//       marvok.bini             settings
//       mrv24.xml               the 2024 wage parameters
//       fofo00.men fofo01.men fofo03.men   menus (no 02: the rewrite stops there)
//       adlap.lpar              data-sheet parameters
//       jarkod, levkod, kozkod, ptar  installation code files (.dat/.idx)
//       mentes/                 a folder that is not a firm (no mber.par)
//       CEG1 .. CEGn/           the firms (CEG1 with every rule's case and the old
//                               year's parameter files; CEG3 without adlap.lpar)
//   <folder>/lemez/             the installation medium of the new year:
//       ujlemez12.zip ujlemez22.zip (the two parts of ujlemez.zip, which holds
//       exe.zip (the program placeholders and mrv25.xml), mrv25.xml and the
//       adlap.lpar template)
//   <folder>/config/            XDG_CONFIG_HOME: the registry with SetupPath
//
// Record files are written through the record engine with the 2024 layout
// tables; indexes are built afterwards by the rebuild from their one-line
// specifications. Nothing is written outside the folder.
#pragma once

#include <cstdint>
#include <string>

namespace Sample2024 {

struct TOptions {
  int Firms = 3;
  // Ordinary employees beyond the fixed cases, spread over the firms; each
  // gets twelve pay cards.
  int Employees = 12;
  std::uint32_t Seed = 2024;
  // Folders of the source tree holding mrv24.xml and mrv25.xml.
  std::string Mrv24Xml, Mrv25Xml;
};

// Writes the sample into folder (created when missing; an existing non-empty
// folder is refused). Returns "" on success, else a message for the user.
std::string MakeSample(const std::string& folder, const TOptions& options);

}  // namespace Sample2024
