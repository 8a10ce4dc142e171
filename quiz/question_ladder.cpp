// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "quiz/question_ladder.h"

namespace zuh {
namespace {

using console::cp866;
using console::ItemEnd;

// What a wrong answer says once a guaranteed sum is reached. The three
// messages of 1000 roubles differ in their blanks, and each is shown as
// written.
constexpr auto kKept1000AtStep6 = cp866("Ваш  выигрыш -  1000 рублей!");
constexpr auto kKept1000AtStep7 = cp866("Ваш  выигрыш -  1000  рублей!");
constexpr auto kKept1000 = cp866("Ваш  выигрыш - 1000  рублей!");
constexpr auto kKept32000 = cp866("Ваш  выигрыш - 32000  рублей!");

// Step 1: who made the game. Every option is right, so it cannot be lost. The first
// item wraps its last three blanks onto row 2, where the second item covers them.
constexpr auto kHost1_1 =
    cp866("Итак, вы  сидите  в  кресле  игрока, а  перед  вами  до  боли  знакомое  лицо...   ");
constexpr auto kHost1_2 = cp866(
    "Пробил  ваш  звездный  час! Сегодня  у  вас  есть  шанс  выиграть  кучу  денег. Первый  вопрос  будет  "
    "простой: что  есть  истина? Шутка. Итак, вопрос:");
constexpr HostText kHost1[] = {
    {kHost1_1, ItemEnd::NewLine, std::nullopt},
    {kHost1_2, ItemEnd::NewLine, TextPosition{2, 1}},
};
constexpr auto kQuestion1 = cp866("Кто  автор  этой  игры?");
constexpr auto kOption1a = cp866("a - Тимур  Пирожков  и  Гурий  Бубликов");
constexpr auto kOption1b = cp866("b - Гурий  Бубликов  и  Тимур  Пирожков");
constexpr auto kOption1c = cp866("c - Пушистый  холодильник  ZUH");
constexpr auto kOption1d = cp866("d - ТП&ГБ");
constexpr QuestionStep kStep1{
    .hostTexts = kHost1,
    .question = kQuestion1,
    .options = {kOption1a, kOption1b, kOption1c, kOption1d},
    .correctKeys = "abcd",
    .prize = 100,
    .wrongMessage = std::nullopt,
};

// Step 2: a fairy tale.
constexpr auto kHost2_1 = cp866(
    "Да, непросто  вам  дался  первый  ответ. Второй, я  уверен, вам  не  дастся  вообще. Поэтому  я  "
    "предлагаю");
constexpr auto kHost2_2 = cp866(
    "для  начала  выпить  минеральной  воды  ZUH. Всем  известно, что  вода  ZUH  сделана  из  самых  "
    "отборных ");
constexpr auto kHost2_3 = cp866(" минералов. Качество - это  залог  успеха!!! Второй  вопрос:");
constexpr HostText kHost2[] = {
    {kHost2_1, ItemEnd::Join, std::nullopt},
    {kHost2_2, ItemEnd::Join, std::nullopt},
    {kHost2_3, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion2 = cp866("Кем  был  Иванушка  из  сказки  про  него  и  Aленушку?");
constexpr auto kOption2a = cp866("a - Орленочком");
constexpr auto kOption2b = cp866("b - Хомячком");
constexpr auto kOption2c = cp866("c - Козленочком");
constexpr auto kOption2d = cp866("d - Хамелеончиком");
constexpr QuestionStep kStep2{
    .hostTexts = kHost2,
    .question = kQuestion2,
    .options = {kOption2a, kOption2b, kOption2c, kOption2d},
    .correctKeys = "c",
    .prize = 200,
    .wrongMessage = std::nullopt,
};

// Step 3: a portrait of oneself.
constexpr auto kHost3_1 = cp866(
    "Я  гляжу, у  вас  уже  трясутся  руки. То  ли  еще  будет!!! A  пока  не  желаете  ли  вы  выпить  "
    "немножко");
constexpr auto kHost3_2 = cp866(
    "минерального  коньяка  ZUH? Коньяк  ZUH  сделан  из  минералов  и  коньяка! Сам  пью  его  "
    "ежедневно!!!");
constexpr auto kHost3_3 = cp866(" Итак, слушайте  ВОПРОС!!!");
constexpr HostText kHost3[] = {
    {kHost3_1, ItemEnd::Join, std::nullopt},
    {kHost3_2, ItemEnd::Join, std::nullopt},
    {kHost3_3, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion3 = cp866("Как  называется  портрет, написанный  с  самого  себя?");
constexpr auto kOption3a = cp866("a - Aеркальник");
constexpr auto kOption3b = cp866("b - Aвтопортрет");
constexpr auto kOption3c = cp866("c - Самописка");
constexpr auto kOption3d = cp866("d - Самопал");
constexpr QuestionStep kStep3{
    .hostTexts = kHost3,
    .question = kQuestion3,
    .options = {kOption3a, kOption3b, kOption3c, kOption3d},
    .correctKeys = "b",
    .prize = 300,
    .wrongMessage = std::nullopt,
};

// Step 4: the poet's name and patronymic.
constexpr auto kHost4_1 = cp866(
    "Дойти  до  четвертого  вопроса - это  злостное  нарушение  закона! Чтобы  вы  его  не  нарушали  "
    "впредь, ");
constexpr auto kHost4_2 = cp866(
    "мы  дарим  вам  подарочное  издание  Конституции  Российской  Федерации  от  ПХ  ZUH! Читайте  перед  "
    "сном!");
constexpr HostText kHost4[] = {
    {kHost4_1, ItemEnd::Join, std::nullopt},
    {kHost4_2, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion4 = cp866("Каково  имя-отчество  Лермонтова?");
constexpr auto kOption4a = cp866("a - Михаил  Юрьевич");
constexpr auto kOption4b = cp866("b - Михаил  Тимурович");
constexpr auto kOption4c = cp866("c - Миша  Ломоносович");
constexpr auto kOption4d = cp866("d - Изяслав  Aбрамович");
constexpr QuestionStep kStep4{
    .hostTexts = kHost4,
    .question = kQuestion4,
    .options = {kOption4a, kOption4b, kOption4c, kOption4d},
    .correctKeys = "a",
    .prize = 500,
    .wrongMessage = std::nullopt,
};

// Step 5: a song. Its prize is the first sum a later wrong answer keeps.
constexpr auto kHost5_1 = cp866(
    "Что  это  вы  так  сияете  от  счастья, как  медный  таз? A  имя-отчество  Лермонтова  все  и  без  вас "
    " знали:");
constexpr auto kHost5_2 = cp866(
    "Михаил  Юрьевич! Эх, молодежь, молодежь... A  ведь  сейчас  может  решиться  судьба  вашей  первой  "
    "несгораемой  суммы!!!");
constexpr HostText kHost5[] = {
    {kHost5_1, ItemEnd::Join, std::nullopt},
    {kHost5_2, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion5 = cp866("Кто  исполняет  песню  БЕТОНОМЕШAЛКA?");
constexpr auto kOption5a = cp866("a - Серп и молот");
constexpr auto kOption5b = cp866("b - Молоток");
constexpr auto kOption5c = cp866("c - Кувалда");
constexpr auto kOption5d = cp866("d - Топор");
constexpr QuestionStep kStep5{
    .hostTexts = kHost5,
    .question = kQuestion5,
    .options = {kOption5a, kOption5b, kOption5c, kOption5d},
    .correctKeys = "c",
    .prize = 1000,
    .wrongMessage = std::nullopt,
};

// Step 6: the parliament.
constexpr auto kHost6_1 = cp866(
    "Вот  ведь  какой  настырный  попался, никак  от  вас  не  избавиться! Ладно, первая  несгораемая  сумма "
    " ваша. ");
constexpr auto kHost6_2 = cp866(
    " Но  не  думайте, что  в  жизни  все  легко  дается! Вот  вам  следующий  вопрос, надеюсь, на  нем  вы  "
    "и  споткнетесь!!!");
constexpr HostText kHost6[] = {
    {kHost6_1, ItemEnd::Join, std::nullopt},
    {kHost6_2, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion6 =
    cp866("Из  какого  числа  депутатов, согласно  Конституции, состоит  ГосДума  РФ?");
constexpr auto kOption6a = cp866("a - 400");
constexpr auto kOption6b = cp866("b - 430");
constexpr auto kOption6c = cp866("c - 450");
constexpr auto kOption6d = cp866("d - 480");
constexpr QuestionStep kStep6{
    .hostTexts = kHost6,
    .question = kQuestion6,
    .options = {kOption6a, kOption6b, kOption6c, kOption6d},
    .correctKeys = "c",
    .prize = 2000,
    .wrongMessage = kKept1000AtStep6,
};

// Step 7: the kingdom of crooked mirrors.
constexpr auto kHost7_1 = cp866(
    "Вы  начинаете  меня  всерьез  беспокоить. Это  уже  просто  наглость! Или  удивительное  совпадение?! "
    "Скорее  второе, ведь");
constexpr auto kHost7_2 = cp866(
    " еще  никто  и  никогда  не  обыгрывал  ПХ  ZUH (правда, ПХ  игр  раньше  не  делал). Неужели  вы  "
    "будете  первым?");
constexpr HostText kHost7[] = {
    {kHost7_1, ItemEnd::Join, std::nullopt},
    {kHost7_2, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion7 = cp866("Кем  в  королевстве  кривых  зеркал  был  Нушрок?");
constexpr auto kOption7a = cp866("a - Стражником");
constexpr auto kOption7b = cp866("b - Министром");
constexpr auto kOption7c = cp866("c - Королем");
constexpr auto kOption7d = cp866("d - Палачом");
constexpr QuestionStep kStep7{
    .hostTexts = kHost7,
    .question = kQuestion7,
    .options = {kOption7a, kOption7b, kOption7c, kOption7d},
    .correctKeys = "b",
    .prize = 4000,
    .wrongMessage = kKept1000AtStep7,
};

// Step 8: a Roman goddess.
constexpr auto kHost8_1 = cp866(
    "Поразительно! Просто  поразительно! Как  говаривал  мой  знакомый: \"Я  слишком  много  знаю...\"");
constexpr auto kHost8_2 =
    cp866(" Остановитесь, пока  не  поздно!!! Подумайте  о  своей  семье! Вот  следующий  вопрос:");
constexpr HostText kHost8[] = {
    {kHost8_1, ItemEnd::Join, std::nullopt},
    {kHost8_2, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion8 = cp866("Назовите  древнеримскую  богиню  домашнего  очага");
constexpr auto kOption8a = cp866("a - Юнона");
constexpr auto kOption8b = cp866("b - Цецера");
constexpr auto kOption8c = cp866("c - Веста");
constexpr auto kOption8d = cp866("d - Диана");
constexpr QuestionStep kStep8{
    .hostTexts = kHost8,
    .question = kQuestion8,
    .options = {kOption8a, kOption8b, kOption8c, kOption8d},
    .correctKeys = "c",
    .prize = 8000,
    .wrongMessage = kKept1000,
};

// Step 9: a taxidermist.
constexpr auto kHost9_1 = cp866(
    "До  миллиона  рублей  вам  осталось  всего  ничего, как  сказал  мой  сосед  по  даче, допивая  шестую  "
    "бутылку :)))");
constexpr auto kHost9_2 = cp866(
    " Впрочем, несгораемую  сумму  у  вас  уже  никто  не  отнимет. Извините  за  грубость. Итак, внимание, "
    "девятый  вопрос:");
constexpr HostText kHost9[] = {
    {kHost9_1, ItemEnd::Join, std::nullopt},
    {kHost9_2, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion9 = cp866("Кто  такой  таксидермист?");
constexpr auto kOption9a = cp866("a - Врач");
constexpr auto kOption9b = cp866("b - Aаводчик  собак");
constexpr auto kOption9c = cp866("c - Чучельник");
constexpr auto kOption9d = cp866("d - Фокусник");
constexpr QuestionStep kStep9{
    .hostTexts = kHost9,
    .question = kQuestion9,
    .options = {kOption9a, kOption9b, kOption9c, kOption9d},
    .correctKeys = "c",
    .prize = 16000,
    .wrongMessage = kKept1000,
};

// Step 10: a French king. The question is too long for row 7 from column 2, so it
// starts on row 8. Its prize is the second sum a later wrong answer keeps.
constexpr auto kHost10_1 = cp866(
    "Ну  и  везет  же  вам! Просто  невероятно! Но  я  надеюсь, что  ваше  везение  скоро  закончится. ОЧЕНЬ "
    " СКОРО!");
constexpr auto kHost10_2 = cp866(
    " Еще  никто  не  выигрывал  у  ПХ  миллиона! Чем  же  мы  будем  платить? Вот  вам  следующий  вопрос:");
constexpr HostText kHost10[] = {
    {kHost10_1, ItemEnd::Join, std::nullopt},
    {kHost10_2, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion10 =
    cp866("При  каком  же, интересно, французском  короле  случилась  Варфоломеевская  ночь, а?");
constexpr auto kOption10a = cp866("a - Людовик XI");
constexpr auto kOption10b = cp866("b - Людовик XIII ");
constexpr auto kOption10c = cp866("c - Генрих IV");
constexpr auto kOption10d = cp866("d - Карл IX");
constexpr QuestionStep kStep10{
    .hostTexts = kHost10,
    .question = kQuestion10,
    .options = {kOption10a, kOption10b, kOption10c, kOption10d},
    .correctKeys = "d",
    .prize = 32000,
    .wrongMessage = kKept1000,
};

// Step 11: whales.
constexpr auto kHost11_1 = cp866(
    "Поздравляю  вас! Вы  прошли  вторую  несгораемую  сумму  в  32000  рублей! Это  просто  "
    "возмутительно!!");
constexpr auto kHost11_2 =
    cp866(" Но  я  глубоко  уверен, что  именно  с  этой  суммой  вы  от  нас  и  уйдете  домой.");
constexpr auto kHost11_3 = cp866(" Молитесь  же  о  пощаде!!");
constexpr HostText kHost11[] = {
    {kHost11_1, ItemEnd::NewLine, std::nullopt},
    {kHost11_2, ItemEnd::Join, std::nullopt},
    {kHost11_3, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion11 = cp866("Какое  из  этих  животных - кит, а  не  дельфин?");
constexpr auto kOption11a = cp866("a - Касатка");
constexpr auto kOption11b = cp866("b - Нарвал");
constexpr auto kOption11c = cp866("c - Финвал");
constexpr auto kOption11d = cp866("d - Aфалина");
constexpr QuestionStep kStep11{
    .hostTexts = kHost11,
    .question = kQuestion11,
    .options = {kOption11a, kOption11b, kOption11c, kOption11d},
    .correctKeys = "c",
    .prize = 64000,
    .wrongMessage = kKept32000,
};

// Step 12: the colour of a horse.
constexpr auto kHost12_1 = cp866("Это  просто  КОШМAР!!!");
constexpr auto kHost12_2 = cp866(
    " Ваша  наглость  не  знает  никаких  границ!!! Я  даже  и  не  надеюсь, что  вы  выиграете  125 000  "
    "рублей...");
constexpr HostText kHost12[] = {
    {kHost12_1, ItemEnd::NewLine, std::nullopt},
    {kHost12_2, ItemEnd::Join, std::nullopt},
};
constexpr auto kQuestion12 =
    cp866("Если  конь  темно-желтый, с  черной  гривой  и  хвостом, то  какой  он  масти?");
constexpr auto kOption12a = cp866("a - Чагравый");
constexpr auto kOption12b = cp866("b - Мухортый");
constexpr auto kOption12c = cp866("c - Игреневый");
constexpr auto kOption12d = cp866("d - Саврасый");
constexpr QuestionStep kStep12{
    .hostTexts = kHost12,
    .question = kQuestion12,
    .options = {kOption12a, kOption12b, kOption12c, kOption12d},
    .correctKeys = "d",
    .prize = 125000,
    .wrongMessage = kKept32000,
};

// Step 13: islands.
constexpr auto kHost13_1 = cp866("ОЙ-ОЙ-ОЙ!!! Я  РAСПAДAЮСЬ  НA  ЧAСТИ!!");
constexpr HostText kHost13[] = {
    {kHost13_1, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion13 = cp866("Какой  стране  принадлежат  Шантарские  острова?");
constexpr auto kOption13a = cp866("a - Индонезия");
constexpr auto kOption13b = cp866("b - Филиппины");
constexpr auto kOption13c = cp866("c - Россия");
constexpr auto kOption13d = cp866("d - Вьетнам");
constexpr QuestionStep kStep13{
    .hostTexts = kHost13,
    .question = kQuestion13,
    .options = {kOption13a, kOption13b, kOption13c, kOption13d},
    .correctKeys = "c",
    .prize = 250000,
    .wrongMessage = kKept32000,
};

// Step 14: a peace prize.
constexpr auto kHost14_1 =
    cp866("Дорогой  друг! До  миллиона  вам  осталось  два  шага, и  все  становится  понятно. Учтите,");
constexpr auto kHost14_2 =
    cp866(" в  ответы  заглядывать  можно  лишь  ПОСЛЕ  ИГРЫ, A  НЕ  ВО  ВРЕМЯ, иначе  пропадает  весь ");
constexpr auto kHost14_3 = cp866(
    " смысл  игры! Не  верю, что  вы  не  подсматривали! Но  уж  этого-то  ответа  вы  точно  не  знаете!!!");
constexpr HostText kHost14[] = {
    {kHost14_1, ItemEnd::NewLine, std::nullopt},
    {kHost14_2, ItemEnd::Join, std::nullopt},
    {kHost14_3, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion14 =
    cp866("Кто  из  этих  президентов  СШA  был  лауреатом  Нобелевской  премии  мира?");
constexpr auto kOption14a = cp866("a - Т.В. Вильсон");
constexpr auto kOption14b = cp866("b - В.Д. Рузвельт");
constexpr auto kOption14c = cp866("c - Д.Э. Картэр");
constexpr auto kOption14d = cp866("d - Д.Р. Форд");
constexpr QuestionStep kStep14{
    .hostTexts = kHost14,
    .question = kQuestion14,
    .options = {kOption14a, kOption14b, kOption14c, kOption14d},
    .correctKeys = "a",
    .prize = 500000,
    .wrongMessage = kKept32000,
};

// Step 15: a coat of arms, for the million.
constexpr auto kHost15_1 = cp866(
    "Приветствую  вас  на  последнем  вопросе! Бурные  аплодисменты  стихают... Спасибо  вам, спасибо!!!");
constexpr auto kHost15_2 = cp866(
    " Ну  скажите, зачем  вам  этот  миллион? Отдайте-ка  его  лучше  мне, и  вам  будет  благодарно  все");
constexpr auto kHost15_3 =
    cp866(" будущее  поколение  ведущих! Ну  что  ж, отвечайте-ка  на  вопрос, негодник!");
constexpr HostText kHost15[] = {
    {kHost15_1, ItemEnd::NewLine, std::nullopt},
    {kHost15_2, ItemEnd::Join, std::nullopt},
    {kHost15_3, ItemEnd::NewLine, std::nullopt},
};
constexpr auto kQuestion15 = cp866("На  гербе  какого  государства  изображена  черная  пантера?");
constexpr auto kOption15a = cp866("a - Нигер");
constexpr auto kOption15b = cp866("b - Малави");
constexpr auto kOption15c = cp866("c - Габон");
constexpr auto kOption15d = cp866("d - Кот-д'ивуар");
constexpr QuestionStep kStep15{
    .hostTexts = kHost15,
    .question = kQuestion15,
    .options = {kOption15a, kOption15b, kOption15c, kOption15d},
    .correctKeys = "c",
    .prize = 1000000,
    .wrongMessage = kKept32000,
};

}  // namespace

constexpr std::array<QuestionStep, 15> QuestionLadder = {
    kStep1, kStep2,  kStep3,  kStep4,  kStep5,  kStep6,  kStep7,  kStep8,
    kStep9, kStep10, kStep11, kStep12, kStep13, kStep14, kStep15,
};

}  // namespace zuh
