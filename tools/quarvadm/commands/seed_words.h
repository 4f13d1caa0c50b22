// Word lists from which synthetic records are made.
#pragma once

#include <string_view>

namespace quarv::adm::words {

// Fixed tables of words, names and places, held as constants known at compile time, which code
// including the header combines into made-up people, companies, addresses, service numbers, notes
// and appointments. The tables don't refer to one another: a record is put together by picking a
// position in each table it needs, and only the fields within one Company or one City belong
// together. Array sizes come from the initializers, so pickers should take the bound from the
// array. Repeating an entry raises its share of even draws, as in kStatuses, where ACTIVE fills
// six of nine places. Inserting or moving an entry changes what later positions yield.
inline constexpr std::string_view kFirstNames[] = {
    "James",      "Mary",     "Robert",    "Patricia", "John",      "Jennifer",  "Michael",
    "Linda",      "David",    "Elizabeth", "William",  "Barbara",   "Richard",   "Susan",
    "Joseph",     "Jessica",  "Thomas",    "Sarah",    "Charles",   "Karen",     "Daniel",
    "Nancy",      "Matthew",  "Lisa",      "Anthony",  "Betty",     "Mark",      "Margaret",
    "Donald",     "Sandra",   "Steven",    "Ashley",   "Paul",      "Kimberly",  "Andrew",
    "Emily",      "Joshua",   "Donna",     "Kenneth",  "Michelle",  "Kevin",     "Carol",
    "Brian",      "Amanda",   "George",    "Melissa",  "Timothy",   "Deborah",   "Ronald",
    "Stephanie",  "Edward",   "Rebecca",   "Jason",    "Sharon",    "Jeffrey",   "Laura",
    "Ryan",       "Cynthia",  "Jacob",     "Kathleen", "Gary",      "Amy",       "Nicholas",
    "Angela",     "Eric",     "Shirley",   "Jonathan", "Anna",      "Stephen",   "Brenda",
    "Larry",      "Pamela",   "Justin",    "Emma",     "Scott",     "Nicole",    "Brandon",
    "Helen",      "Benjamin", "Samantha",  "Samuel",   "Katherine", "Gregory",   "Christine",
    "Frank",      "Debra",    "Alexander", "Rachel",   "Raymond",   "Carolyn",   "Patrick",
    "Janet",      "Jack",     "Catherine", "Dennis",   "Maria",     "Jerry",     "Heather",
    "Tyler",      "Diane",    "Aaron",     "Ruth",     "Jose",      "Julie",     "Adam",
    "Olivia",     "Nathan",   "Joyce",     "Henry",    "Virginia",  "Douglas",   "Victoria",
    "Zachary",    "Kelly",    "Peter",     "Lauren",   "Kyle",      "Christina", "Ethan",
    "Joan",       "Walter",   "Evelyn",    "Noah",     "Judith",    "Jeremy",    "Megan",
    "Christian",  "Andrea",   "Keith",     "Cheryl",   "Roger",     "Hannah",    "Terry",
    "Jacqueline", "Gerald",   "Martha",    "Harold",   "Gloria",    "Sean",      "Teresa",
    "Austin",     "Ann",      "Carl",      "Sara",     "Arthur",    "Madison",   "Lawrence",
    "Frances",    "Dylan",    "Kathryn",   "Jesse",    "Janice",    "Jordan",    "Jean",
    "Bryan",      "Abigail",  "Billy",     "Alice",    "Joe",       "Judy",      "Bruce",
    "Sophia",     "Gabriel",  "Grace",     "Logan",    "Denise",    "Albert",    "Amber",
    "Willie",     "Doris",    "Alan",      "Marilyn",  "Juan",      "Danielle",  "Wayne",
    "Beverly",    "Elijah",   "Isabella",  "Randy",    "Theresa",   "Roy",       "Diana",
    "Vincent",    "Natalie",  "Ralph",     "Brittany", "Eugene",    "Charlotte", "Russell",
    "Marie",      "Bobby",    "Kayla",     "Mason",    "Alexis",    "Philip",    "Lori"};

// Drawn independently of kFirstNames, a last name gives at most 196 x 233 = 45,668 full names, so
// a full name is no unique key: after about 250 even draws the odds that two records share one are
// already near one half. Some words, such as Thomas, Scott and James, stand in both lists, so
// "Thomas Thomas" can come up. The longest entry in either list has 10 letters, which makes a full
// name with one space at most 21 characters. Spellings stay in plain ASCII (Munoz, Pena), so
// size() counts letters as well as bytes.
inline constexpr std::string_view kLastNames[] = {
    "Smith",      "Johnson",   "Williams",   "Brown",     "Jones",      "Garcia",    "Miller",
    "Davis",      "Rodriguez", "Martinez",   "Hernandez", "Lopez",      "Gonzalez",  "Wilson",
    "Anderson",   "Thomas",    "Taylor",     "Moore",     "Jackson",    "Martin",    "Lee",
    "Perez",      "Thompson",  "White",      "Harris",    "Sanchez",    "Clark",     "Ramirez",
    "Lewis",      "Robinson",  "Walker",     "Young",     "Allen",      "King",      "Wright",
    "Scott",      "Torres",    "Nguyen",     "Hill",      "Flores",     "Green",     "Adams",
    "Nelson",     "Baker",     "Hall",       "Rivera",    "Campbell",   "Mitchell",  "Carter",
    "Roberts",    "Gomez",     "Phillips",   "Evans",     "Turner",     "Diaz",      "Parker",
    "Cruz",       "Edwards",   "Collins",    "Reyes",     "Stewart",    "Morris",    "Morales",
    "Murphy",     "Cook",      "Rogers",     "Gutierrez", "Ortiz",      "Morgan",    "Cooper",
    "Peterson",   "Bailey",    "Reed",       "Kelly",     "Howard",     "Ramos",     "Kim",
    "Cox",        "Ward",      "Richardson", "Watson",    "Brooks",     "Chavez",    "Wood",
    "James",      "Bennett",   "Gray",       "Mendoza",   "Ruiz",       "Hughes",    "Price",
    "Alvarez",    "Castillo",  "Sanders",    "Patel",     "Myers",      "Long",      "Ross",
    "Foster",     "Jimenez",   "Powell",     "Jenkins",   "Perry",      "Russell",   "Sullivan",
    "Bell",       "Coleman",   "Butler",     "Henderson", "Barnes",     "Gonzales",  "Fisher",
    "Vasquez",    "Simmons",   "Romero",     "Jordan",    "Patterson",  "Alexander", "Hamilton",
    "Graham",     "Reynolds",  "Griffin",    "Wallace",   "Moreno",     "West",      "Cole",
    "Hayes",      "Bryant",    "Herrera",    "Gibson",    "Ellis",      "Tran",      "Medina",
    "Aguilar",    "Stevens",   "Murray",     "Ford",      "Castro",     "Marshall",  "Owens",
    "Harrison",   "Fernandez", "McDonald",   "Woods",     "Washington", "Kennedy",   "Wells",
    "Vargas",     "Henry",     "Chen",       "Freeman",   "Webb",       "Tucker",    "Guzman",
    "Burns",      "Crawford",  "Olson",      "Simpson",   "Porter",     "Hunter",    "Gordon",
    "Mendez",     "Silva",     "Shaw",       "Snyder",    "Mason",      "Dixon",     "Munoz",
    "Hunt",       "Hicks",     "Holmes",     "Palmer",    "Wagner",     "Black",     "Robertson",
    "Boyd",       "Rose",      "Stone",      "Salazar",   "Fox",        "Warren",    "Mills",
    "Meyer",      "Rice",      "Schmidt",    "Garza",     "Daniels",    "Ferguson",  "Nichols",
    "Stephens",   "Soto",      "Weaver",     "Ryan",      "Gardner",    "Payne",     "Grant",
    "Dunn",       "Kelley",    "Spencer",    "Hawkins",   "Arnold",     "Pierce",    "Vazquez",
    "Hansen",     "Peters",    "Santos",     "Hart",      "Bradley",    "Knight",    "Elliott",
    "Cunningham", "Duncan",    "Armstrong",  "Hudson",    "Carroll",    "Lane",      "Riley",
    "Andrews",    "Alvarado",  "Ray",        "Delgado",   "Berry",      "Perkins",   "Hoffman",
    "Johnston",   "Matthews",  "Pena",       "Richards",  "Contreras",  "Willis",    "Carpenter",
    "Lawrence",   "Sandoval"};

// Departments, at most 14 characters (DIR:ORGCODE).
inline constexpr std::string_view kDepartments[] = {
    "ACCOUNTING",    "ADMINISTRATION", "AUDIT",       "BILLING",        "COMMUNICATIONS",
    "CUSTOMER SERV", "ENGINEERING",    "FACILITIES",  "FINANCE",        "HUMAN RESOURCE",
    "INFO SYSTEMS",  "LEGAL",          "LOGISTICS",   "MAILROOM",       "MARKETING",
    "OPERATIONS",    "PAYROLL",        "PROCUREMENT", "PUBLIC AFFAIRS", "QUALITY",
    "RECEPTION",     "RESEARCH",       "SALES",       "SECURITY",       "SHIPPING",
    "TRAINING",      "TREASURY"};

// Locations, at most 14 characters (DIR:LOCCODE).
inline constexpr std::string_view kLocations[] = {
    "MAIN BLDG 1", "MAIN BLDG 2",   "MAIN BLDG 3",  "NORTH ANNEX",    "SOUTH ANNEX",
    "EAST WING",   "WEST WING",     "TOWER 4TH FL", "TOWER 7TH FL",   "TOWER 12TH FL",
    "WAREHOUSE A", "WAREHOUSE B",   "DOWNTOWN OFF", "AIRPORT OFFICE", "LAB BUILDING",
    "DATA CENTER", "GARAGE LEVEL 1"};

// The employment statuses the directory form offers, the usual one most often.
inline constexpr std::string_view kStatuses[] = {"ACTIVE", "ACTIVE", "ACTIVE", "ACTIVE", "ACTIVE",
                                                 "ACTIVE", "LEAVE",  "FORMER", "OTHER"};

// Companies, at most 25 characters (ADD:COMPANY), with a domain for e-mail.
struct Company {
  // Both members have the same type and are filled by position, so an entry with the two swapped
  // still compiles. The domain is the bare host part: an address needs a local part and an "@" put
  // before it. Neither member owns its text; the views stay valid because they point at string
  // literals, which live as long as the program.
  std::string_view name, domain;
};
// The limit of 25 characters is kept by hand, since a string_view carries no maximum and a longer
// name would compile. The longest names here, such as "Cedar Ridge Consulting", have 22. Name and
// domain are stored as a pair because one can't be derived from the other: "Summit Accounting"
// goes with summitcpa. The domains end in .example, a top-level name reserved for documentation
// and examples, so mail to a made-up address can't reach a real mailbox; new entries must keep
// that ending.
inline constexpr Company kCompanies[] = {{"Acme Supply Co.", "acmesupply.example"},
                                         {"Bluewater Logistics", "bluewater.example"},
                                         {"Cedar Ridge Consulting", "cedarridge.example"},
                                         {"Delta Office Systems", "deltaoffice.example"},
                                         {"Evergreen Catering", "evergreen.example"},
                                         {"Fairview Printing", "fairview.example"},
                                         {"Granite Legal LLP", "granitelegal.example"},
                                         {"Harbor Freight Lines", "harborlines.example"},
                                         {"Ironwood Builders", "ironwood.example"},
                                         {"Juniper Travel", "junipertravel.example"},
                                         {"Keystone Insurance", "keystone.example"},
                                         {"Lakeside Medical Group", "lakeside.example"},
                                         {"Meridian Software", "meridiansoft.example"},
                                         {"Northgate Security", "northgate.example"},
                                         {"Oakmont Realty", "oakmont.example"},
                                         {"Pioneer Electric", "pioneerelec.example"},
                                         {"Quarry Hill Bank", "quarryhill.example"},
                                         {"Riverside Cabs", "riversidecabs.example"},
                                         {"Summit Accounting", "summitcpa.example"},
                                         {"Tidewater Couriers", "tidewater.example"},
                                         {"Union Office Furniture", "unionoffice.example"},
                                         {"Valley Water Works", "valleywater.example"},
                                         {"Westbrook Staffing", "westbrook.example"},
                                         {"Yellowpine Events", "yellowpine.example"},
                                         {"Zenith Telecom", "zenithtel.example"},
                                         {"Atlas Moving & Storage", "atlasmoving.example"},
                                         {"Beacon Healthcare", "beaconhealth.example"},
                                         {"Crescent Media", "crescentmedia.example"},
                                         {"Driftwood Hotels", "driftwood.example"},
                                         {"Elm Street Florists", "elmflorists.example"}};

// One place with the parts of an address and telephone number that must agree with each other.
// Taking the members from different entries would give, say, a Texas city with a Canadian postal
// code, so a record should draw one City and use it throughout.
struct City {
  // zipPrefix and areaCode are text because as numbers they would lose leading zeros ("054",
  // "021") and couldn't hold letters ("M5V"). zipPrefix is only the start of a postal code, and
  // country decides what completes it: "627" needs two more digits for a five-digit US ZIP code,
  // "500" one more for a four-digit Australian postcode, while "M5V" and "LS1" are followed by a
  // group that mixes letters and digits. The order of the five members matters, as entries fill
  // them by position.
  std::string_view city, state, country, zipPrefix, areaCode;
};
// Twelve of the 18 entries are in the USA, so an even draw gives a US address two times in three.
// Area codes don't share one form: Cork "021" and Adelaide "08" include the leading zero dialled
// within the country, Leeds "113" and Bristol "117" leave it out, and Adelaide's has two digits
// where the others have three. Code that builds a number must not count on a fixed width.
// Countries are matched by exact spelling, "USA" and not "US", and states are written out in full.
inline constexpr City kCities[] = {{"Springfield", "Illinois", "USA", "627", "217"},
                                   {"Portland", "Oregon", "USA", "972", "503"},
                                   {"Madison", "Wisconsin", "USA", "537", "608"},
                                   {"Austin", "Texas", "USA", "787", "512"},
                                   {"Burlington", "Vermont", "USA", "054", "802"},
                                   {"Boulder", "Colorado", "USA", "803", "303"},
                                   {"Savannah", "Georgia", "USA", "314", "912"},
                                   {"Albany", "New York", "USA", "122", "518"},
                                   {"Richmond", "Virginia", "USA", "232", "804"},
                                   {"Tucson", "Arizona", "USA", "857", "520"},
                                   {"Dayton", "Ohio", "USA", "454", "937"},
                                   {"Omaha", "Nebraska", "USA", "681", "402"},
                                   {"Toronto", "Ontario", "Canada", "M5V", "416"},
                                   {"Halifax", "Nova Scotia", "Canada", "B3H", "902"},
                                   {"Leeds", "West Yorkshire", "United Kingdom", "LS1", "113"},
                                   {"Bristol", "Avon", "United Kingdom", "BS1", "117"},
                                   {"Cork", "Munster", "Ireland", "T12", "021"},
                                   {"Adelaide", "South Australia", "Australia", "500", "08"}};

// Street names without a house number, which has to be put in front. They aren't tied to a city,
// so each of the 20 can be combined with each of the 18 cities, and the result need not exist
// there. The longest have 16 characters; a four-digit house number and a space bring that to 21.
inline constexpr std::string_view kStreets[] = {
    "Main Street",      "Oak Avenue",      "Maple Drive",      "Cedar Lane",     "Park Road",
    "Elm Street",       "Washington Ave",  "Lake Shore Drive", "Hillcrest Road", "River Road",
    "Church Street",    "Market Street",   "Mill Lane",        "Station Road",   "Highland Avenue",
    "Sunset Boulevard", "Industrial Pkwy", "Commerce Drive",   "Harbor Way",     "Orchard Street"};

// Some entries name a person's function ("Owner") and others a subject ("Billing questions"), so
// each reads well as a label by itself but not inside a fixed phrase such as "Ask for the ...".
// The longest, "Delivery scheduling", has 19 characters.
inline constexpr std::string_view kContactRoles[] = {
    "Account manager", "Sales contact",     "Billing questions",   "Service desk",     "Owner",
    "Office manager",  "Technical support", "Delivery scheduling", "Contract renewals"};

// Miscellaneous numbers: what, and where.
inline constexpr std::string_view kServices[] = {
    "Help desk",   "Security desk", "Front desk",        "Facilities hotline", "Conference room",
    "Mail room",   "Copy center",   "First aid station", "Loading dock",       "Parking office",
    "Cafeteria",   "Fax line",      "IT service line",   "Travel desk",        "Lost and found",
    "Switchboard", "Night watch",   "Weather line",      "Taxi stand",         "Shuttle dispatch"};
// Lower case lets a place follow a service in one line, as in "Help desk, main building". With 20
// services and 15 places there are 300 different pairs, so a larger set must repeat some. The
// longest pair, "Facilities hotline" with "downtown office", takes 18 + 15 = 33 characters before
// any separator. These spellings differ from kLocations ("MAIN BLDG 1"), so the two lists can't be
// matched by comparing text.
inline constexpr std::string_view kServicePlaces[] = {
    "main building", "north annex", "south annex", "east wing",       "west wing",
    "tower lobby",   "warehouse A", "warehouse B", "downtown office", "airport office",
    "lab building",  "data center", "level 1",     "level 2",         "level 3"};
// A note isn't tied to a service or place, and some exclude each other: "24 hours" beside "after
// hours" would contradict itself, so one entry per record is the sensible use. The longest, "press
// 0 for operator", has 20 characters.
inline constexpr std::string_view kServiceNotes[] = {"24 hours",
                                                     "weekdays 8-5",
                                                     "after hours",
                                                     "ask for duty desk",
                                                     "voice mail",
                                                     "press 0 for operator",
                                                     "emergencies only",
                                                     "direct line",
                                                     "",
                                                     "",
                                                     ""};

// Reference notes: topics and sentences for their memos.
inline constexpr std::string_view kTopics[] = {"Fire evacuation procedure",
                                               "Parking permits",
                                               "Holiday schedule",
                                               "Visitor badges",
                                               "Conference room booking",
                                               "Expense reports",
                                               "Travel policy",
                                               "Telephone etiquette",
                                               "Transferring outside calls",
                                               "Paging staff overhead",
                                               "Night and weekend coverage",
                                               "Severe weather closings",
                                               "Mail and courier pickups",
                                               "Lost badge replacement",
                                               "Emergency contact list",
                                               "New employee directory entry",
                                               "Voice mail reset",
                                               "Switchboard opening hours",
                                               "Interpreter services",
                                               "Building maintenance requests"};
// Each entry is a complete sentence that makes sense under any topic and in any order. None ends
// in a space, so joining them needs a separator. The longest has 66 characters, which bounds a
// memo of three sentences joined by single spaces at 3 x 66 + 2 = 200. Two sentences contain
// commas, so a memo holding one must be quoted when written as a CSV value.
inline constexpr std::string_view kSentences[] = {
    "Callers are to be put through to the duty supervisor first.",
    "The list is reviewed at the start of every quarter.",
    "Keep a note of the caller's name, number and the time of the call.",
    "Outside the opening hours the line forwards to the security desk.",
    "Requests need the approval of the department head.",
    "Forms are kept in the top drawer of the reception desk.",
    "Ask for the reference number before transferring the call.",
    "Urgent matters go to the on-call manager by pager.",
    "Confirm the visitor's appointment with the host by telephone.",
    "Changes take effect on the first working day of the month.",
    "Do not give out home numbers of staff to outside callers.",
    "In case of doubt, take a message and call back."};

// Day appointments, at most 17 characters as the day screen shows them.
inline constexpr std::string_view kAppointments[] = {
    "Staff meeting",    "Budget review",    "Call supplier",    "Team lunch",
    "Interview",        "Dentist",          "Project update",   "Visitor: R.Lee",
    "Training session", "Board meeting",    "1:1 with manager", "Site visit",
    "Safety drill",     "Planning session", "Client call",      "Vendor demo",
    "Payroll deadline", "Quarterly review", "Coffee with J.",   "Desk rotation"};

// Here the order carries meaning, unlike in the lists meant for random picks: the names run from
// the most to the least privileged, "System owner" at position 0 and "Visitor" at 9. Sorting them
// or inserting one would give existing positions another name. Levels counted from 1 need 1
// subtracted first, since position 10 lies past the end and a plain array doesn't check its index.
inline constexpr std::string_view kLevelNames[] = {
    "System owner", "Administrator", "Manager",    "Supervisor", "Senior operator",
    "Operator",     "Clerk",         "Data entry", "Reader",     "Visitor"};

}  // namespace quarv::adm::words
