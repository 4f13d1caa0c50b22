#include "calendar/appointment_list.h"

#include "calendar/slots.h"
#include "services/records/plain_file.h"
#include "services/settings/settings.h"
#include "services/values/error.h"
#include "services/values/format.h"

namespace quarv::calendar {
namespace {

std::string printerValue(const PrinterTarget& t) {
  return (t.kind == PrinterTarget::Kind::File ? "file:" : "queue:") + t.name;
}

PrinterMap printersOfSettings() {
  const Settings& s = settings();
  PrinterMap map;
  map.PRN = printerValue(s.printer("PRN"));
  for (int i = 0; i < 4; ++i) map.LPT[i] = printerValue(s.printer("LPT" + std::to_string(i + 1)));
  return map;
}

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

std::string appointmentList(const AppRecord& day) {
  std::string first = padded("Date", 5) + formatNumber(Format::dateMDY(), day.DATE);
  first = padded(first, 32) + "Appointment List";
  std::string out = first + "\n\n\n\rTime     Appointment\r\n\n\r";
  for (int k = 1; k <= kTimeSlots; ++k) {
    out += padded(slotTime(k), 9) + std::string(day.APPOINTMENT[k - 1].view()) + "\r\n\r";
  }
  return out;
}

bool printAppointmentList(const AppRecord& day) {
  ReportOutput out(printersOfSettings());
  out.open("PRN");
  if (ERRORCODE() != 0) return false;
  out.write(appointmentList(day));
  if (ERRORCODE() != 0) return false;
  out.close();
  return ERRORCODE() == 0;
}

}  // namespace quarv::calendar
