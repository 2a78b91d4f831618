// The text form of a trading answer's IX data set, as the trading screens
// read it back (IXCommon::ReadInitHttp5XStr):
//
//   <return number>|<total>|<message>  CR LF           status line
//   F<id>|<name>|<show flag>| ...      CR LF           described columns
//   <value>|<value>| ...               CR LF           one line per record
//
// The field and record lines are present only when a column has a
// description. In a value CR LF, then a lone LF, become the four characters
// \r\n and "|" is removed; a value the data set answers as empty is
// "(null)". A message of 4,096 bytes or more counts as empty. The data set
// is read, never changed; a data set with fields and no record still gives
// one record line.
//
// Thread-safety: reentrant; one thread per data set.
#pragma once

#include <QString>

class CIXCommon;

QString GetIXString(CIXCommon* pDataSet);
