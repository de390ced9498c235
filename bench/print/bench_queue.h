// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The PPD of the benchmarks' queue on the private scheduler: an A4 colour printer at
// 600 dpi that takes PDF as it is, so the job's file is what the program wrote.
inline QString PaperSpec() {
  return QStringLiteral(
      "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
      "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"ZBENCH.PPD\"\n"
      "*Manufacturer: \"Test\"\n*Product: \"(Bench Printer)\"\n*ModelName: \"Bench Printer\"\n"
      "*ShortNickName: \"Bench Printer\"\n*NickName: \"Bench Printer\"\n"
      "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n"
      "*DefaultColorSpace: RGB\n*FileSystem: False\n*Throughput: \"1\"\n"
      "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
      "*cupsFilter: \"application/vnd.cups-pdf 0 -\"\n"
      "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
      "*DefaultPageSize: A4\n*PageSize A4/A4: \"<</PageSize[595.28 841.89]>>setpagedevice\"\n"
      "*CloseUI: *PageSize\n"
      "*OpenUI *PageRegion/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
      "*DefaultPageRegion: A4\n*PageRegion A4/A4: \"<</PageSize[595.28 841.89]>>setpagedevice\"\n"
      "*CloseUI: *PageRegion\n"
      "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"17 20 580.28 817.89\"\n"
      "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595.28 841.89\"\n"
      "*OpenUI *Resolution/Resolution: PickOne\n*OrderDependency: 10 AnySetup *Resolution\n"
      "*DefaultResolution: 600dpi\n*Resolution 600dpi/600 DPI: \"<</HWResolution[600 "
      "600]>>setpagedevice\"\n"
      "*CloseUI: *Resolution\n*DefaultFont: Courier\n*Font Courier: Standard \"(002.004S)\" "
      "Standard ROM\n");
}
